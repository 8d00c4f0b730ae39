#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// Bytes a scan read against the bytes its files hold on disk.
struct PreviewScanCount {
  std::uint64_t BytesRead = 0;
  std::uint64_t BytesOnDisk = 0;
};

// True when the text from in is an animation SMD the preview lists: its first line is exactly
// "version 1" and no line equals "triangles" ignoring ASCII case. Lines end at CR LF, CR or LF;
// a NUL byte ends the text. Reads the first line (giving up on one longer than "version 1"), then
// lines in growing blocks until a "triangles" line or the end, so a huge file that is no SMD
// costs one block. bytesRead, when given, grows by the bytes taken from in.
bool IsPreviewAnimation(std::istream& in, std::uint64_t* bytesRead = nullptr);

// Reports a long scan's progress: files looked at so far and the number to look at.
using PreviewScanProgress = std::function<void(int done, int total)>;

// The names (without folder) of folder's entries matching "*.smd" without regard to case whose
// text IsPreviewAnimation accepts, sorted by name without regard to case as the folder listing of
// the editor's original platform yields them. Entries that cannot be read (folders, pipes,
// devices, vanished or locked files) are left out; a folder that cannot be listed gives no names.
// progress, when given, is called before each file and once at the end; count, when given,
// receives the bytes read and the bytes on disk of the matching entries. cancel, when given and
// set, ends the scan before the next file with EReadCancelled.
std::vector<std::string> ScanPreviewFolder(const std::string& folder,
                                           const PreviewScanProgress& progress = {},
                                           PreviewScanCount* count = nullptr,
                                           const std::atomic<bool>* cancel = nullptr);
