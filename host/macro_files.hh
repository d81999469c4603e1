// File names that the editor and the recorder both rely on.
#pragma once

// The user's profile, looked for along the macro search path: the editor
// runs it when an instance starts, and the recorder keeps its macro files in
// the folder where it is found.
inline constexpr char kProfileName[] = "profile.tq";
