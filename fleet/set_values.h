// NAME=VALUE words that change a channel field or an option item before a
// write or an edit: the names are the machine names of the channel-field
// table ("12.alpha_tag") and of the option items ("vox_gain").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Applies each word in turn to CHDATA and the settings block, every value
// checked by the editor's own rule; items the access level does not reach
// are refused.  The faults, one line a word ("vox_gain=101: allowed: ...");
// empty when all were set.
// With restore (a JSON record), the items only the radio sets are taken too.
std::vector<std::string> apply_set_words(const std::vector<std::string>& words, int level,
                                         bool restore = false);

// One NAME=VALUE word's change, split at its "=": the fault without the
// echo of the word, or "" when set.
std::string set_named_value(std::string_view name, std::string_view value, int level, bool restore);
// A word's fault line, the word echoed as every fault does.
std::string set_word_fault(const std::string& word, const std::string& fault);
struct ChannelField;
// The channel field of a machine name ("alpha_tag"), or null.
const ChannelField* channel_field_named(std::string_view name);

// The factory bytes and the temperature tables, by their variables' names in
// lower case after "factory." ("factory.sqltitdata"); their values are words
// at the factory level only, as only a factory write sends them.
constexpr int FACTORY_WORD_LEVEL = 2;
struct FactoryField {
    std::string name;
    void* data;
    size_t size;  // bytes; more than one: a table
    bool is_signed;
};
const std::vector<FactoryField>& factory_fields();
// The option item of a machine name ("vox_gain"), or -1.
int option_item_named(std::string_view name);
// The factory field of a name after "factory." ("sqltitdata"), or null.
const FactoryField* factory_field_named(std::string_view name);
// An option item's or a factory field's value word, the name found
// already: set as set_named_value sets it, the same fault or "".
std::string set_option_word(int item, std::string_view value, int level, bool restore);
std::string set_factory_word(const FactoryField& f, std::string_view value, int level,
                             bool restore);
// The value of byte k of a factory field as a number.
int factory_value(const FactoryField& f, size_t k);
// The words whose value lies in the image's factory area, which a normal
// write to the radio does not send (nor a verify compare): one fault line
// each, naming what sends it; `action` says what the option does
// ("--write-radio sends").
std::vector<std::string> words_a_write_leaves_out(const std::vector<std::string>& words,
                                                  const char* action);
// The names --set takes, for the usage text: option items, then channel fields.
std::string set_names_text();
