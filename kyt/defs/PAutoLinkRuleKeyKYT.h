#pragma once
// The identity of an auto-link rule, and the sorting of an item type's
// changed rules against the stored ones.
//
// A rule's key is its six ids (source and target item type, source and
// target component type, attribute, attribute group; a group id of -1
// counts as 0), each written in decimal and joined with a separator, so
// that (1, 23, ...) and (12, 3, ...) stay two keys. Link type and sequence
// number are not part of it.
#include "PVector.h"
#include "TQString.h"
#include "vloexport.h"

class TQAutoLinkDefKYT;
class TQSequentialCollection;
class tqCollection;

class VLO_EXPORT PAutoLinkRuleKeyKYT {
public:
    // Reads the ids through the rule's resolving getters.
    explicit PAutoLinkRuleKeyKYT(TQAutoLinkDefKYT* rule);
    explicit PAutoLinkRuleKeyKYT(TQAutoLinkDefKYT& rule) : PAutoLinkRuleKeyKYT(&rule) {}

    TQString getKeyString();
    int equals(PAutoLinkRuleKeyKYT* other);
    bool equals(const PAutoLinkRuleKeyKYT& other) const;
    // Equal after surrounding blanks are stripped and letters upper-cased.
    static int compareKeyStrings(const char* a, const char* b);

private:
    TQString _build() const;

    long _ids[6];
    TQString _keyText;
};

// Sorts new rules N against stored rules S into four lists of the callers'
// rule pointers: added, updated, deleted and unchanged. New rules whose key
// is stored take the stored names.
class VLO_EXPORT PParseUpdatedAutoLinks {
public:
    PParseUpdatedAutoLinks(tqCollection* newRules, TQSequentialCollection* storedRules);
    ~PParseUpdatedAutoLinks();

    PVector* getAddedAutoLinks() { return &_added; }
    PVector* getUpdatedAutoLinks() { return &_updated; }
    PVector* getDeletedAutoLinks() { return &_deleted; }
    PVector* getUnchangedAutoLinks() { return &_unchanged; }

    // TQUsageError 5257 with the text appended.
    [[noreturn]] static void throwException(const char* text);

private:
    PParseUpdatedAutoLinks(const PParseUpdatedAutoLinks&) = delete;
    PParseUpdatedAutoLinks& operator=(const PParseUpdatedAutoLinks&) = delete;

    void keepStoredNames();
    void parseAddedAutoLinks();
    void parseDeletedAutoLinks();
    void parseUpdatedAutoLinks();
    static void checkNameChanges(TQAutoLinkDefKYT* stored, TQAutoLinkDefKYT* fresh);

    tqCollection* _new;
    tqCollection* _stored;
    PVector _added;
    PVector _updated;
    PVector _deleted;
    PVector _unchanged;
};
