#include "model/BuildSteps.h"

namespace terrabrick {

void StepFilter::BeginLayer(std::int32_t z) {
  if (Passing()) out_.BeginLayer(z);
}

void StepFilter::Put(const PlacedPart& part) {
  if (Passing()) out_.Put(part);
}

void StepFilter::EndLayer(std::int32_t z) {
  if (Passing()) out_.EndLayer(z);
  ++steps_;
}

}  // namespace terrabrick
