#include "settings/settings_editors.h"

// The settings editors are not built yet: their keys only redraw the key bar.
void edit_common() {}
void edit_fact_data() {}
void edit_temp_data() {}
