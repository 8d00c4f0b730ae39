#pragma once

#include <optional>
#include <string>
#include <vector>

// What a command that changes the document did, for the window to show and refresh itself with.
struct EditResult {
  bool Done = false;                  // false: the document and the edit session are unchanged
  int Index = -1;                     // the frame index the command worked at
  int SelectLine = -1;                // the line the frame list selects after the refill; -1: keep
  std::optional<int> CurrentFrame;    // the new CurrentFrame when the command moved it
  std::vector<std::string> Messages;  // message boxes to show, in order
  bool Beep = false;                  // sound the system beep
  bool SlideFixed = false;            // the root's drift was taken out of the added frames
  std::string Status;                 // the status bar's note, when the command has one

  // Done, with nothing else to show or select.
  static EditResult Changed() {
    EditResult result;
    result.Done = true;
    return result;
  }
};
