// Whether the program's error output goes to a terminal (for progress bars).
#pragma once

bool stderr_is_terminal();
