#pragma once

// Shown in the title box and on the editor's title line (at most 38 characters).
constexpr const char COPYRIGHT_LINE[] = "(C) 2026 The cq47 developers";
