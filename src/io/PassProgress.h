#pragma once
// A save that plans more than once reports each pass as its share of the whole.

#include "io/SaveProgress.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

// Pass `pass` (from 0) of `passes` equal shares: a step of the pass becomes
// the same step within its share. Without an outer progress it reports nothing.
class PassProgress : public SaveProgress {
 public:
  PassProgress(SaveProgress* outer, int pass, int passes) : outer_(outer), pass_(pass), passes_(passes) {}
  void Step(int done, int total) override {
    if (outer_) outer_->Step(CheckedAdd(CheckedMul(pass_, total), done), CheckedMul(passes_, total));
  }

 private:
  SaveProgress* outer_;
  int pass_;
  int passes_;
};

}  // namespace terrabrick
