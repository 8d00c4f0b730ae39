#include "editing/InspectorText.h"

#include <cstdio>

#include "support/Myf.h"

namespace {

// printf into a string of exactly the needed length; the names may be of any length.
template <class... Args>
std::string Format(const char* format, Args... args) {
  std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, format, args...)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

}  // namespace

std::string FrameText(int frame, int lastFrame) {
  return Format("Frame: %3d (%d-%d)", frame, 0, lastFrame);
}

std::string InspectorCaption(int frame, const std::string& frameLine, int boneId,
                             const std::string& jointName) {
  // The names go in as they are: a "%" in them is text, not a format.
  return Format(" Frame: \t%3d  \"", frame) + frameLine + Format("\"\r\n Joint: \t%3d  \"", boneId) +
         jointName + "\"";
}

std::string JointStatusText(int boneId, const std::string& jointName, const TAffineVector& position,
                            const TAffineVector& rotation) {
  return CommaToPoint(Format("Joint: %d \"%s\" Position: %.6f %.6f %.6f Rotation: %.6f %.6f %.6f",
                             boneId, jointName.c_str(), double{position.X}, double{position.Y},
                             double{position.Z}, double{rotation.X}, double{rotation.Y},
                             double{rotation.Z}));
}
