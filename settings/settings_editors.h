// The option list, factory data and temperature data editors.
#pragma once

void edit_common();
void edit_fact_data();
void edit_temp_data();
