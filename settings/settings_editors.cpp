#include "settings/settings_editors.h"

// Not built yet: their keys only redraw the key bar.
void edit_fact_data() {}
void edit_temp_data() {}
