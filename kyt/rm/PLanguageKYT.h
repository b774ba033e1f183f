#pragma once
// The languages a resource-manager request accepts: the tag of the user's
// default language, then "en-US". The user's language is the process's
// message locale ("de_DE.UTF-8"), told as the Windows language identifier
// that the tag table is keyed by.
#include <string>

#include "vloexport.h"

class VLO_EXPORT PLanguageKYT {
public:
    // The Windows language identifier of a locale name; 1033 (English,
    // United States) for "C", "POSIX" and every language without one.
    static int languageId(const char* localeName);
    // The tag of an identifier; "en-US" for one without a tag of its own.
    static const char* languageTag(int languageId);
    // The "accept-language: " value for the process's message locale.
    static std::string acceptLanguage();
    // The same, as the calling thread holds it until its next call: every
    // request writes it, and a copy for each cost more than the look.
    static const std::string& heldAcceptLanguage();
};
