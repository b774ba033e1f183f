#pragma once
// The implementations of the text-index option, the option list and the
// generic options with their frequency and manager.
#include <map>
#include <vector>

#include "PMutex.h"
#include "TextIndexSlots.h"
#include "TQTextIndexTypeKYT.h"

namespace TextIndexImpl {

class VLO_EXPORT TextIndexOptionImpl : public tqTextIndexOptionKYT {
public:
    // Name and value hold at most 100 characters each.
    TextIndexOptionImpl(const TQString& name, const TQString& value, const OptionKind& kind);
    explicit TextIndexOptionImpl(const OptionKind& kind);
    TextIndexOptionImpl(const TextIndexOptionImpl& other);
    ~TextIndexOptionImpl() override;

    TQString name() const override;
    void name(const TQString& name) override;
    TQString value() const override;
    void value(const TQString& value) override;
    VLO_TEXT_INDEX_RESERVED_1_5
    virtual OptionKind kind() const;
    virtual void kind(const OptionKind& kind);

private:
    TextIndexOptionImpl& operator=(const TextIndexOptionImpl&) = delete;

    TQString _name;
    TQString _value;
    OptionKind _kind;
};

// Refers to its options without owning them; a copy refers to the same ones.
class VLO_EXPORT TextIndexOptionsImpl : public tqTextIndexOptionsKYT {
public:
    TextIndexOptionsImpl();
    TextIndexOptionsImpl(const TextIndexOptionsImpl& other);
    ~TextIndexOptionsImpl() override;

    unsigned long count() const override;
    tqTextIndexOptionKYT* option(const TQString& name) const override;
    tqTextIndexOptionKYT* option(unsigned long index) const override;
    VLO_TEXT_INDEX_RESERVED_1_5
    // An option of a name already present replaces it and moves to the end.
    virtual void addOption(tqTextIndexOptionKYT* option);
    virtual void removeOption(const TQString& name);

private:
    TextIndexOptionsImpl& operator=(const TextIndexOptionsImpl&) = delete;
    void _remove(const TQString& name);

    std::map<TQString, tqTextIndexOptionKYT*> _byName;
    std::vector<TQString> _names;
    mutable PMutex _mutex;
};

class VLO_EXPORT GenericTextIndexOptionsImpl : public tqGenericTextIndexOptionsKYT {
public:
    class VLO_EXPORT FrequencyImpl : public Frequency {
    public:
        FrequencyImpl();
        ~FrequencyImpl() override;
        long minutes() const override;
        void minutes(long minutes) override;
        long hours() const override;
        void hours(long hours) override;
        long days() const override;
        void days(long days) override;
        VLO_TEXT_INDEX_RESERVED_1_5
        virtual long totalMinutes() const;

    private:
        long _minutes;
        long _hours;
        long _days;
    };

    class VLO_EXPORT ManagerImpl : public Manager {
    public:
        ManagerImpl();
        ~ManagerImpl() override;
        tqGenericTextIndexOptionsKYT* createGenericTextIndexOptions() override;
        Frequency* createFrequency() override;
        VLO_TEXT_INDEX_RESERVED_1_5

    private:
        ManagerImpl(const ManagerImpl&) = delete;
        ManagerImpl& operator=(const ManagerImpl&) = delete;

        std::vector<GenericTextIndexOptionsImpl*> _madeOptions;
        std::vector<FrequencyImpl*> _madeFrequencies;
        PMutex _optionsMutex;
        PMutex _frequenciesMutex;
    };

    GenericTextIndexOptionsImpl();
    ~GenericTextIndexOptionsImpl() override;
    const Frequency* frequency() const override;
    void frequency(const Frequency* frequency) override;
    const Filter* filter() const override;
    void filter(const Filter* filter) override;
    const ContentLocation* contentLocation() const override;
    void contentLocation(const ContentLocation* location) override;
    VLO_TEXT_INDEX_RESERVED_1_5

private:
    const Frequency* _frequency;
    const Filter* _filter;
    const ContentLocation* _contentLocation;
};

// Refuses a text longer than an option field holds (core message 303).
void checkOptionText(const TQString& text, const char* function, unsigned long line);

}  // namespace TextIndexImpl
