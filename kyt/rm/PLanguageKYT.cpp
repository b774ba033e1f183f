#include "PLanguageKYT.h"

#include <clocale>
#include <cstring>
#include <string>

namespace {

struct LocaleId {
    const char* prefix;  // language, or language_TERRITORY
    int id;
};

// Longer prefixes first: a territory of its own wins over its language.
const LocaleId kLocales[] = {
    {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"de_CH", 2055}, {"de_AT", 3079},
    {"de_LU", 4103}, {"de_LI", 5127}, {"es_MX", 2058}, {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"fr_LU", 5132}, {"it_CH", 2064}, {"pt_BR", 1046}, {"sv_FI", 2077},
    {"ar", 1025},    {"cs", 1029},    {"da", 1030},    {"de", 1031},    {"es", 3082},
    {"fi", 1035},    {"fr", 1036},    {"he", 1037},    {"iw", 1037},    {"hu", 1038},
    {"it", 1040},    {"ja", 1041},    {"ko", 1042},    {"nb", 1044},    {"no", 1044},
    {"nn", 2068},    {"pl", 1045},    {"pt", 2070},    {"ru", 1049},    {"sk", 1051},
    {"sv", 1053},    {"th", 1054},    {"tr", 1055},    {"sl", 1060},    {"zh", 2052},
};

struct IdTag {
    int id;
    const char* tag;
};

// Every identifier a Windows system may report for a language with a tag.
const IdTag kTags[] = {
    {1025, "ar"}, {2049, "ar"},  {3073, "ar"},  {4097, "ar"},  {5121, "ar"},  {6145, "ar"},
    {7169, "ar"}, {8193, "ar"},  {9217, "ar"},  {10241, "ar"}, {11265, "ar"}, {12289, "ar"},
    {13313, "ar"}, {14337, "ar"}, {15361, "ar"}, {16385, "ar"}, {1028, "zh-TW"}, {1029, "cs"},
    {1030, "da"}, {1031, "de"},  {2055, "de"},  {3079, "de"},  {4103, "de"},  {5127, "de"},
    {1034, "es"}, {2058, "es"},  {3082, "es"},  {4106, "es"},  {5130, "es"},  {6154, "es"},
    {7178, "es"}, {8202, "es"},  {9226, "es"},  {10250, "es"}, {11274, "es"}, {12298, "es"},
    {13322, "es"}, {14346, "es"}, {15370, "es"}, {16394, "es"}, {17418, "es"}, {18442, "es"},
    {19466, "es"}, {20490, "es"}, {1035, "fi"}, {1036, "fr"},  {2060, "fr"},  {3084, "fr"},
    {4108, "fr"}, {5132, "fr"},  {1037, "iw"},  {1038, "hu"},  {1040, "it"},  {2064, "it"},
    {1041, "ja, ja-JP"}, {1042, "ko"}, {2066, "ko"}, {1044, "no"}, {2068, "no"}, {1045, "pl"},
    {1046, "pt_BR"}, {1049, "ru"}, {1051, "sk"}, {1053, "sv"}, {2077, "sv"}, {1054, "th"},
    {1055, "tr"}, {1060, "sl"},  {2052, "zh"},  {3076, "zh"},  {4100, "zh"},  {2070, "pt"},
};

}  // namespace

int PLanguageKYT::languageId(const char* localeName) {
    if (!localeName) return 1033;
    for (const LocaleId& entry : kLocales) {
        // Every request asks: most entries differ in their first letter.
        if (localeName[0] != entry.prefix[0]) continue;
        const size_t length = strlen(entry.prefix);
        // "de" matches "de", "de_DE", "de.UTF-8", "de@euro", never "dem".
        if (strncmp(localeName, entry.prefix, length) == 0 && strchr("_.@", localeName[length]) != nullptr)
            return entry.id;
    }
    return 1033;
}

const char* PLanguageKYT::languageTag(int languageId) {
    for (const IdTag& entry : kTags)
        if (entry.id == languageId) return entry.tag;
    return "en-US";
}

std::string PLanguageKYT::acceptLanguage() { return heldAcceptLanguage(); }

const std::string& PLanguageKYT::heldAcceptLanguage() {
    const char* const locale = setlocale(LC_MESSAGES, nullptr);
    // Every request asks, and the locale seldom changes: each thread keeps
    // the answer for the locale it last saw, and works it out again only
    // for another one (and for no locale at all, every time).
    // One record, read by the initial-exec model: the library's
    // thread-local storage sits in the static block whichever model reads
    // it, and the general one asks the loader at every read.
    struct Held {
        std::string seen;
        std::string answer;
        bool forSeen = false;
    };
    thread_local Held held __attribute__((tls_model("initial-exec")));
    if (locale != nullptr && held.forSeen && held.seen == locale) return held.answer;
    held.answer = std::string(languageTag(languageId(locale))) + ", en-US";
    held.forSeen = locale != nullptr;
    if (held.forSeen) held.seen = locale;
    return held.answer;
}
