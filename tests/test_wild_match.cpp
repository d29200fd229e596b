#include <gtest/gtest.h>

#include "file_dialog/file_list.h"

TEST(WildMatch, Table) {
    struct Case {
        const char* name;  // files without extension come with their appended dot
        const char* wild;
        bool match;
    };
    const Case cases[] = {
        {"NONAME.Q47", "*", true},
        {"README.", "*", true},
        {"NONAME.Q47", "*.*", true},
        {"README.", "*.*", true},
        {"README.", "*.", true},
        {"NONAME.Q47", "*.", false},
        {"NONAME.Q47", "*.Q47", true},
        {"noname.q47", "*.Q47", true},  // without regard to case
        {"RADIO.Q47", "*.q47", true},
        {"A.B.Q47", "*.Q47", false},  // the first dot is taken; no going back
        {"A.Q47", "?.Q47", true},
        {".Q47", "?.Q47", false},  // "?" needs a character
        {"A", "A?", false},
        {"AB.Q47", "A?.Q47", true},
        {"ABC.Q47", "A?.Q47", false},
        {"NONAME.Q47", "NO*.Q47", true},
        {"NONAME.Q47", "NONAME.Q4", false},  // characters left over
        {"NONAME.Q4", "NONAME.Q47", false},
        {"BANANA.Q47", "*A.Q47", false},  // the first A is taken, then "." meets "N"
        {"BAN.Q47", "*A?.Q47", true},
        {"A.Q47", "*?", true},
        {"", "*", true},
        {"", "?", false},
        {"", "", true},
        {"X", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wild_match(c.name, c.wild), c.match) << c.name << " ~ " << c.wild;
}
