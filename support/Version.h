#pragma once

// The version Rigmora reports: in the About box, and on the terminal for rigmora --version and
// rigmora-smd --version.
inline constexpr const char* kRigmoraVersion = "0.10";
