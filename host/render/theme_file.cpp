/* Reading themes of one's own. */
#include "render/theme_file.h"

#include <algorithm>
#include <deque>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "cli/report.h"
#include "os/host_os.h"
#include "os/paths.h"

// Turns the .theme files of the user's folder into Theme records and hands them to AddTheme.
// LoadOwnThemes lists the folder, CollectTheme picks the names, and ReadThemeFile parses each file
// line by line with Trimmed, ReadColour, StyleNamed and ReadLook. A mistake does not stop the
// parse, so one run reports every faulty line; the count returned then decides whether the theme
// is added. Theme holds bare pointers to its name and summary, and s_texts owns those strings, so
// entries must not be removed from it.
const char k_themeSuffix[] = ".theme";

/* Names and summaries of the themes read, for as long as the run. */
static std::deque<std::string> s_texts;

static std::string Trimmed(const std::string &text)
{
    // Dropping '\r' too lets files with CRLF line ends parse like the rest.
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

static int ReadColour(const std::string &word, Rgb *rgb)
{
    // The length and digit checks come first because strtoul alone would also take a sign, blanks,
    // "0x" or a shorter number. On failure *rgb is left as it was.
    if (word.size() != 7 || word[0] != '#' ||
        word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return -1;
    // "#1b1d22" gives 0x1B1D22, split into 0x1B, 0x1D and 0x22.
    unsigned long value = strtoul(word.c_str() + 1, NULL, 16);
    *rgb = Rgb{(unsigned char)(value >> 16), (unsigned char)(value >> 8 & 0xFF),
               (unsigned char)(value & 0xFF)};
    return 0;
}

static int32_t StyleNamed(const std::string &name)
{
    // StyleName gives "" past the last style, which ends the loop. The match is exact, case
    // included.
    for (int32_t i = 0; StyleName(i)[0]; i++)
        if (name == StyleName(i))
            return i;
    return -1;
}

/* "#rrggbb bold italic underline background #rrggbb", any of them. */
static int ReadLook(const std::string &value, ThemeLook *look, std::string *problem)
{
    // Starting from zero makes a repeated style line replace the earlier one instead of adding to
    // it. An empty value leaves the style plain and is no mistake.
    memset(look, 0, sizeof *look);
    std::vector<std::string> words;
    for (size_t at = 0; at < value.size();) {
        size_t start = value.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        // For the last word end may be npos; substr then cuts the huge count at the end of value.
        size_t end = value.find_first_of(" \t", start);
        words.push_back(value.substr(start, end - start));
        at = end == std::string::npos ? value.size() : end;
    }
    for (size_t i = 0; i < words.size(); i++) {
        const std::string &word = words[i];
        if (word == "bold")
            look->bold = 1;
        else if (word == "italic")
            look->italic = 1;
        else if (word == "underline")
            look->underline = 1;
        else if (word == "background" && i + 1 < words.size() &&
                 ReadColour(words[i + 1], &look->background) == 0) {
            look->hasBackground = 1;
            // The colour after "background" is used up here, or the next round would take it for
            // the text colour: "background #2e4a6b" sets the background alone. Without a colour
            // after it, the word falls through to the message below.
            i++;
        } else if (ReadColour(word, &look->colour) == 0)
            look->coloured = 1;
        else {
            *problem = "'" + word + "' is no colour (#rrggbb) nor bold, italic, underline or "
                                    "background #rrggbb";
            return -1;
        }
    }
    return 0;
}

int ReadThemeFile(const char *path, Theme *theme)
{
    char *bytes;
    size_t size;
    if (HostReadRegular(path, 1 << 20, &bytes, &size) != 0) {
        ReportFile(path, "%s", strerror(errno));
        return -1;
    }
    std::string text(bytes, size);
    free(bytes);
    memset(theme, 0, sizeof *theme);
    theme->exact = 1;
    // The memset has left the foreground black, so a file that names neither colour is black on
    // white.
    theme->background = Rgb{0xFF, 0xFF, 0xFF};
    std::string stem(BaseName(path));
    // "night.theme" becomes "night", the name the theme is found by.
    stem = stem.substr(0, stem.rfind('.'));
    s_texts.push_back(stem);
    // A deque does not move its elements on push_back, so this pointer still holds after later
    // themes add their texts. In a vector, growth could move the strings away.
    theme->name = s_texts.back().c_str();
    theme->summary = "";
    int mistakes = 0, line = 0;
    std::string section;
    // The count sits in the loop head so that continue counts blank and comment lines too. It
    // starts from 0, hence the + 1 in the report.
    for (size_t at = 0; at < text.size(); line++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = Trimmed(text.substr(at, end - at));
        at = end + 1;
        std::string problem;
        if (entry.empty() || entry[0] == '#' || entry[0] == ';')
            continue;
        if (entry[0] == '[') {
            // An unknown section becomes the current one all the same, so each KEY=VALUE line
            // under it is reported as well.
            section = entry;
            if (section != "[Theme]" && section != "[Styles]")
                problem = "unknown section " + section + "; a theme has [Theme] and [Styles]";
        } else if (entry.find('=') == std::string::npos)
            problem = "'" + entry + "' is no KEY=VALUE line";
        else {
            // The first '=' splits the entry, so a Summary may hold more of them.
            std::string key = Trimmed(entry.substr(0, entry.find('=')));
            std::string value = Trimmed(entry.substr(entry.find('=') + 1));
            if (section == "[Theme]" && key == "Summary") {
                s_texts.push_back(value);
                theme->summary = s_texts.back().c_str();
            } else if (section == "[Theme]" && (key == "Background" || key == "Foreground")) {
                if (ReadColour(value, key == "Background" ? &theme->background
                                                          : &theme->foreground) != 0)
                    problem = "'" + value + "' is no colour (#rrggbb)";
            } else if (section == "[Styles]") {
                int32_t style = StyleNamed(key);
                // The string table is not bounded by the size of looks, so the index is checked
                // before it is used.
                if (style < 0 || style >= MAX_THEME_STYLES)
                    problem = "unknown style '" + key + "'";
                else
                    ReadLook(value, &theme->looks[style], &problem); /* sets problem */
            } else
                problem = section.empty() ? "'" + key + "' before any section"
                                          : "unknown key '" + key + "' in " + section;
        }
        if (!problem.empty()) {
            ReportAt(path, line + 1, "error", "%s", problem.c_str());
            mistakes++;
        }
    }
    return mistakes;
}

std::string ThemesFolder(void)
{
    char folder[HOST_PATH_ROOM];
    if (HostUserFolder(HOST_CONFIG_FOLDER, folder, sizeof folder) != 0)
        return "";
    return Join(folder, "themes", NULL);
}

static void CollectTheme(const char *name, void *context)
{
    // Asking for more than the suffix keeps the compare inside the name and passes over a file
    // called just ".theme", which would give an empty theme name.
    size_t length = strlen(name);
    if (length > THEME_SUFFIX_LENGTH &&
        strcmp(name + length - THEME_SUFFIX_LENGTH, k_themeSuffix) == 0)
        ((std::vector<std::string> *)context)->push_back(name);
}

void LoadOwnThemes(void)
{
    static int loaded;
    if (loaded)
        return;
    // Set before the work, so a missing folder or a faulty theme is not tried and reported again
    // by the next caller.
    loaded = 1;
    std::string folder = ThemesFolder();
    std::vector<std::string> names;
    if (folder.empty() || HostListFolder(folder.c_str(), CollectTheme, &names) != 0)
        return;
    // New themes join the list in name order, whatever order the folder is listed in.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::string path = Join(folder, name, NULL);
        Theme theme;
        int mistakes = ReadThemeFile(path.c_str(), &theme);
        // A result of -1 needs no word here, as ReadThemeFile has already reported it.
        if (mistakes == 0)
            AddTheme(&theme);
        else if (mistakes > 0)
            ReportFile(path.c_str(), "a theme with mistakes, not used");
    }
}
