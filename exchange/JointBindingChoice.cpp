#include "exchange/JointBindingChoice.h"

#include "document/Actor.h"

std::optional<TJointNumbering> ChooseJointBinding(TGLActor& actor, const std::string& path,
                                                  bool wanted, bool lackingAsZero) {
  TReadSettings& reading = actor.Reading;
  reading.BindByName = reading.BindLackingAsZero = false;
  // Without bones the file is read as the model itself: there is nothing to bind to.
  if (!wanted || actor.Skeleton.RootBones.Count() == 0) return std::nullopt;
  TJointNumbering numbering = CompareJointNumbering(actor.Skeleton, path, reading);
  // A file numbered as the model is read by id, exactly as without binding.
  if (!numbering.Differs) return std::nullopt;
  reading.BindByName = true;
  reading.BindLackingAsZero = lackingAsZero;
  return numbering;
}

BindByIdAfterwards::~BindByIdAfterwards() {
  actor_.Reading.BindByName = actor_.Reading.BindLackingAsZero = false;
}
