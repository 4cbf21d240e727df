#pragma once

namespace cl::openal {

// Keeps the system's sound libraries off stderr: OpenAL Soft's own log
// (unless ALSOFT_LOGLEVEL is set) and ALSA's error messages, which otherwise
// say nine lines every time the game looks for a device where there is none.
// The backend says itself, once, what it could not do. Call before the first
// OpenAL call; does nothing the second time.
void quiet_system_logs();

}  // namespace cl::openal
