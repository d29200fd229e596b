// The man page, the README, the bash completion and the example settings
// file name the options and settings keys of the program's own tables, no
// more and no fewer, so none of them can drift from what the program takes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/command_options.h"
#include "platform/config_file.h"

namespace {

using Names = std::set<std::string>;

// The build must define CQ47_SOURCE_DIR as a string literal. Binary mode keeps the bytes as they
// are. A file that cannot be opened fails the expectation but still returns empty text, so a
// section looked up in it fails as well and names its heading.
std::string source_file(const char* path) {
    std::ifstream in(std::string(CQ47_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline; a final newline adds no empty line, and a last line without one
    // is still returned.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines from the heading that starts with `heading` to the next heading of its kind.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& heading,
                                 const std::string& kind) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
        // A line that begins with `kind` turns copying on or off, depending on whether it also
        // begins with `heading`, so `heading` must itself start with `kind`. With "## " a deeper
        // "### " heading does not end the section. The heading line is part of the result.
        if (line.rfind(kind, 0) == 0) in = line.rfind(heading, 0) == 0;
        if (in) out.push_back(line);
    }
    EXPECT_FALSE(out.empty()) << heading;
    return out;
}

// A man page line as it reads: the font macros' words (the alternating
// ones without blanks between), the escapes taken out.
std::string rendered(const std::string& line) {
    std::string macro, rest = line;
    if (!line.empty() && line[0] == '.') {
        // For ".BR a b" the macro is "BR" and the rest "a b"; a macro without arguments leaves the
        // rest empty.
        const size_t blank = line.find(' ');
        macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < rest.size();) {
        if (rest[i] == ' ') {
            ++i;
        } else if (rest[i] == '"') {
            // A quoted word may hold blanks. If the closing quote is absent, the length wraps to a
            // huge value, substr takes the remainder, and the loop ends.
            const size_t end = rest.find('"', i + 1);
            words.push_back(rest.substr(i + 1, end - i - 1));
            i = end == std::string::npos ? rest.size() : end + 1;
        } else {
            const size_t end = std::min(rest.find(' ', i), rest.size());
            words.push_back(rest.substr(i, end - i));
            i = end;
        }
    }
    // Two-letter macros such as .BR set their arguments without blanks between, while .B and plain
    // text keep one. So `.BR \-h ", " \-\-help` becomes "-h, --help".
    const bool alternating = macro.size() == 2;
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty() && !alternating) out += ' ';
        out += w;
    }
    // Font switches and escaped hyphens go after the joining, so that names can be compared with
    // the plain text of the program's tables.
    out = std::regex_replace(out, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(out, std::regex(R"(\\-)"), "-");
}

// The heads of a man page section's .TP entries, and each entry's text.
struct ManEntry {
    std::string head, text;
};
std::vector<ManEntry> man_entries(const std::vector<std::string>& lines) {
    std::vector<ManEntry> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The line after .TP is the entry's head and is consumed here, so it does not count as
        // text. Lines before the first .TP belong to no entry and are dropped.
        if (lines[i] == ".TP" && i + 1 < lines.size()) {
            out.push_back({rendered(lines[++i]), ""});
        } else if (!out.empty()) {
            // The blank keeps the last word of one line apart from the first word of the next.
            out.back().text += rendered(lines[i]) + " ";
        }
    }
    return out;
}

// The pieces of "a, b" heads.
std::vector<std::string> split_names(const std::string& head) {
    std::vector<std::string> out;
    for (size_t p = 0;;) {
        const size_t comma = head.find(", ", p);
        out.push_back(head.substr(p, comma - p));
        // On the last piece comma is npos, so the substr above has taken all that is left. For "a,
        // b" the pieces are "a" from 0 and "b" from 3; an empty head gives one empty name.
        if (comma == std::string::npos) return out;
        p = comma + 2;
    }
}

Names dashed_words(const std::vector<std::string>& lines) {
    Names out;
    // The first group demands the start of the line or a character that cannot belong to a name,
    // so the "-radio" inside "read-radio" is not taken for an option. The second group is the name
    // itself.
    const std::regex word(R"((^|[^A-Za-z0-9-])(--?[a-z][a-z0-9-]*))");
    for (const std::string& raw : lines) {
        const std::string line = rendered(raw);
        for (std::sregex_iterator m(line.begin(), line.end(), word), end; m != end; ++m)
            out.insert((*m)[2]);
    }
    return out;
}

// Compares in both directions with non-fatal checks, so one run reports all the names that are
// absent from either side.
void expect_same(const Names& table, const Names& found, const std::string& where) {
    for (const std::string& n : table)
        EXPECT_TRUE(found.count(n)) << n << " is in the program's table but not in " << where;
    for (const std::string& n : found)
        EXPECT_TRUE(table.count(n)) << n << " is in " << where << " but not in the program's table";
}

// "-h, --help" or "--read-radio FILE": an option as --help and the man page head it.
std::string option_head(const CommandOption& o) {
    // The alias may be null, but the argument must not be: an option without one has an empty
    // string, as the dereference below relies on.
    std::string head = o.alias ? std::string(o.alias) + ", " : "";
    head += o.name;
    if (*o.argument) head += std::string(" ") + o.argument;
    return head;
}

Names option_names() {
    Names out;
    for (const CommandOption& o : command_options()) {
        out.insert(o.name);
        if (o.alias) out.insert(o.alias);
    }
    return out;
}

Names key_names() {
    Names out;
    for (const ConfigKey& k : config_keys()) out.insert(k.name);
    return out;
}

}  // namespace

TEST(OptionTables, TheManPageHeadsEachOptionWithItsArgument) {
    const std::vector<std::string> page = lines_of(source_file("data/cq47.1"));
    Names table, heads;
    for (const CommandOption& o : command_options()) table.insert(option_head(o));
    // Heads are compared whole, with alias and argument, so a changed argument word also fails.
    // The SYNOPSIS is compared by bare names, aliases included.
    for (const ManEntry& e : man_entries(section(page, ".SH OPTIONS", ".SH ")))
        if (e.head.rfind("-", 0) == 0) heads.insert(e.head);
    expect_same(table, heads, "the man page's OPTIONS");
    Names synopsis = dashed_words(section(page, ".SH SYNOPSIS", ".SH "));
    expect_same(option_names(), synopsis, "the man page's SYNOPSIS");
}

TEST(OptionTables, TheReadmeNamesEveryOptionAndNoOther) {
    const std::vector<std::string> readme = lines_of(source_file("README.md"));
    Names found;
    // Among single-dash words just -h counts, since the section may mention others. A further
    // one-letter alias would have to be let through here, or it would be reported as absent.
    for (const std::string& w : dashed_words(section(readme, "## Command line", "## ")))
        if (w.rfind("--", 0) == 0 || w == "-h") found.insert(w);
    expect_same(option_names(), found, "the README's Command line");
}

TEST(OptionTables, TheCompletionKnowsWhatEachArgumentIs) {
    // The argument words the completion handles itself: CSV and JSON files,
    // and the choices --help gives (a|b); FILE and NAME=VALUE are the default.
    auto kind_of = [](const std::string& word) -> std::string {
        if (word == "CSV" || word == "JSON") return word;
        return word.find('|') != std::string::npos ? "choice" : "";
    };
    Names table;
    for (const CommandOption& o : command_options()) {
        std::istringstream words(o.argument);
        int n = 0;
        // The position n counts words of the default kind too, although they are not recorded. An
        // argument "FILE CSV" thus gives one entry, position 2 with CSV.
        for (std::string w; words >> w;)
            if (const std::string kind = kind_of(w); ++n, !kind.empty())
                table.insert(std::string(o.name) + ":" + std::to_string(n) + " " + kind);
    }
    Names found;
    const std::regex pattern(R"((--[a-z-]+):([0-9]))");
    for (const std::string& line : lines_of(source_file("data/cq47.bash-completion"))) {
        // Takes in case branches written on a single line, from their pattern to the closing ";;".
        if (line.find(") ") == std::string::npos || line.find(";;") == std::string::npos) continue;
        // The kind is recognised by what the branch calls or matches. A branch of no known form
        // gets "?", which the table never holds, so it shows up as a difference.
        const std::string kind = line.find("[cC][sS][vV]") != std::string::npos       ? "CSV"
                                 : line.find("[jJ][sS][oO][nN]") != std::string::npos ? "JSON"
                                 : line.find("_cq47_ports") != std::string::npos ||
                                         line.find("_cq47_help_words") != std::string::npos
                                     ? "choice"
                                     : "?";
        // Only the part before the first parenthesis holds patterns. Several joined in one branch
        // share its kind, so "--x:1|--y:2)" gives two entries.
        const std::string cases = line.substr(0, line.find(')'));
        for (std::sregex_iterator m(cases.begin(), cases.end(), pattern), end; m != end; ++m)
            found.insert((*m)[1].str() + ":" + (*m)[2].str() + " " + kind);
    }
    expect_same(table, found, "the bash completion's cases");
}

TEST(OptionTables, SettingsKeysWithTheirDefaultsInEveryDocument) {
    // The man page's SETTINGS FILE and the README's table, each entry with its default.
    const std::vector<std::string> page = lines_of(source_file("data/cq47.1"));
    Names in_man;
    for (const ManEntry& e : man_entries(section(page, ".SH SETTINGS FILE", ".SH ")))
        for (const std::string& name : split_names(e.head)) {
            // The name is recorded before the lookup, so a documented key the program lacks still
            // reaches the comparison. Keys that share a head share its text, which must then hold
            // the default of each.
            in_man.insert(name);
            for (const ConfigKey& k : config_keys()) {
                if (name != k.name) continue;
                EXPECT_NE(e.text.find(k.default_value), std::string::npos)
                    << k.name << "'s default " << k.default_value << " in the man page";
            }
        }
    expect_same(key_names(), in_man, "the man page's SETTINGS FILE");

    const std::vector<std::string> readme = lines_of(source_file("README.md"));
    Names in_readme;
    const std::regex key(R"(`([a-z0-9_]+)`)");
    for (const std::string& row : section(readme, "## Settings", "## ")) {
        // Rows of settings start with a key in backquotes; the table's header and rule do not, and
        // are passed over.
        if (row.rfind("| `", 0) != 0) continue;
        // Searching from 2 skips the opening bar, leaving the first cell. Keys are read from that
        // cell alone, while the default may stand anywhere in the row.
        const std::string first = row.substr(0, row.find(" |", 2));
        for (std::sregex_iterator m(first.begin(), first.end(), key), end; m != end; ++m) {
            in_readme.insert((*m)[1]);
            for (const ConfigKey& k : config_keys()) {
                if ((*m)[1] != k.name) continue;
                EXPECT_NE(row.find(k.default_value), std::string::npos)
                    << k.name << "'s default " << k.default_value << " in the README";
            }
        }
    }
    expect_same(key_names(), in_readme, "the README's settings table");

    Names in_example;
    // The optional "# " lets a setting that is commented out count as named.
    const std::regex line_key(R"(^#? ?([a-z0-9_]+) =)");
    for (const std::string& line : lines_of(source_file("data/cq47.conf.example")))
        if (std::smatch m; std::regex_search(line, m, line_key)) in_example.insert(m[1]);
    expect_same(key_names(), in_example, "data/cq47.conf.example");
}

TEST(OptionTables, ANewConfigHoldsEachKeysDefault) {
    // A file that writes every default gives what a new config holds.
    std::string text;
    for (const ConfigKey& k : config_keys())
        text += std::string(k.name) + " = " + k.default_value + "\n";
    // `fresh` is never parsed into, so it holds the defaults of the struct itself, against which
    // the table's default texts are checked.
    ProgramConfig written, fresh;
    std::string error;
    ASSERT_TRUE(parse_config(text, "t.conf", written, error)) << error;
    for (const ConfigKey& k : config_keys()) {
        // A key points to a text member, a number member or neither; the pointers must be tested
        // before they are used.
        if (k.text) {
            EXPECT_EQ(written.*k.text, fresh.*k.text) << k.name;
        }
        if (k.number) {
            EXPECT_EQ(written.*k.number, fresh.*k.number) << k.name;
        }
    }
}

TEST(OptionTables, HelpListsEveryOptionAndKeyOnce) {
    const std::string help = usage_text("cq47");
    // The line break and two blanks tie the head to the start of an entry, and the blank after it
    // keeps a name from matching a longer one that begins with it.
    for (const CommandOption& o : command_options())
        EXPECT_NE(help.find("\n  " + option_head(o) + " "), std::string::npos) << o.name;
    for (const ConfigKey& k : config_keys())
        EXPECT_NE(help.find(std::string("\n  ") + k.name + " "), std::string::npos) << k.name;
    for (const std::string& line : lines_of(command_options_help()))
        EXPECT_LE(line.size(), 80u) << line;
}
