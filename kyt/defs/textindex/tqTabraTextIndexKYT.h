#pragma once
// The text index of a Tabra library server: its settings are one
// TQTextIndexDefKYT record; it has no options of its own.
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"

class VLO_EXPORT tqTabraTextIndexKYT : public tqTextIndexKYT {
public:
    class VLO_EXPORT Manager : public tqTextIndexKYT::Manager {
    public:
        // The index gets a copy; the caller keeps its record.
        virtual tqTabraTextIndexKYT* createTextIndex(const TQTextIndexDefKYT* definition) = 0;
        using tqTextIndexKYT::Manager::createTextIndex;
        VLO_TEXT_INDEX_SLOTS_6_10
        ~Manager() override;
    };

    // Replaces the settings by a copy of the record; the caller keeps it.
    virtual void indexDefinition(const TQTextIndexDefKYT* definition) = 0;
    // A new copy of the settings, owned by the caller.
    virtual TQTextIndexDefKYT* indexDefinition() const = 0;
    VLO_TEXT_INDEX_SLOTS_6_10
    ~tqTabraTextIndexKYT() override;
};
