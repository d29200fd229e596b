/*
 * Defines the editor's shared name and path buffers with their start values.
 */
#include "program/program_globals.h"

char EDITNAME[PATH_BUF] = "noname.q47";
char TOP_TITLE[40] = "";
char START_CD[PATH_BUF] = "";
char CMDEXE_CD[PATH_BUF] = "";
char PORT_GIVEN[PATH_BUF] = "";
