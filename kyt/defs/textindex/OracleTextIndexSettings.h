#pragma once
// The settings of an Oracle text index and the lists of preferences the
// library server defines. Counts are never 0 and intervals fit 100
// characters: both are refused with core message 303.
#include <memory>
#include <vector>

#include "OracleTextIndexImpl.h"
#include "PMutex.h"
#include "TextIndexSlots.h"

namespace TextIndexImpl {

// A count of one unit (the degree, minutes, megabytes), never 0.
#define VLO_ORACLE_COUNT_CLASS(Kind, Interface, name)                                     \
    class VLO_EXPORT OracleTextIndexImpl::Kind : public tqOracleTextIndexKYT::Interface { \
    public:                                                                               \
        explicit Kind(unsigned long name);                                                \
        ~Kind() override;                                                                 \
        unsigned long name() const override;                                              \
        void name(unsigned long name) override;                                           \
        VLO_TEXT_INDEX_RESERVED_1_5                                                       \
                                                                                          \
    private:                                                                              \
        unsigned long _value;                                                             \
    };
VLO_ORACLE_COUNT_CLASS(ParallelDegreeImpl, ParallelDegree, degree)
VLO_ORACLE_COUNT_CLASS(MinutesImpl, Minutes, minutes)
VLO_ORACLE_COUNT_CLASS(MemoryImpl, Memory, size)
#undef VLO_ORACLE_COUNT_CLASS

// A frequency: its interval, its parallel degree and one more setting (the
// memory of an update, the time limit of an optimization), both referred to.
#define VLO_ORACLE_FREQUENCY_CLASS(Kind, Interface, Setting, setting)                     \
    class VLO_EXPORT OracleTextIndexImpl::Kind : public tqOracleTextIndexKYT::Interface { \
    public:                                                                               \
        explicit Kind(const TQString& interval);                                          \
        ~Kind() override;                                                                 \
        TQString interval() const override;                                               \
        void interval(const TQString& interval) override;                                 \
        ParallelDegree* parallelDegree() const override;                                  \
        void parallelDegree(ParallelDegree* degree) override;                             \
        Setting* setting() const override;                                                \
        void setting(Setting* setting) override;                                          \
        VLO_TEXT_INDEX_RESERVED_1_5                                                       \
                                                                                          \
    private:                                                                              \
        TQString _interval;                                                               \
        ParallelDegree* _parallelDegree;                                                  \
        Setting* _##setting;                                                              \
    };
VLO_ORACLE_FREQUENCY_CLASS(UpdateFrequencyImpl, UpdateFrequency, Memory, memory)
VLO_ORACLE_FREQUENCY_CLASS(OptimizationFrequencyImpl, OptimizationFrequency, Minutes, maxTime)
#undef VLO_ORACLE_FREQUENCY_CLASS

class VLO_EXPORT OracleTextIndexImpl::DefinedPreferencesImpl : public tqOracleTextIndexKYT::DefinedPreferences {
public:
    class VLO_EXPORT PreferenceNamesImpl : public PreferenceNames {
    public:
        PreferenceNamesImpl();
        ~PreferenceNamesImpl() override;
        unsigned long count() const override;
        TQString name(unsigned long index) const override;
        VLO_TEXT_INDEX_RESERVED_1_5
        virtual void addName(const TQString& name);

    private:
        std::vector<TQString> _names;
        mutable PMutex _mutex;
    };

    DefinedPreferencesImpl();
    ~DefinedPreferencesImpl() override;
    PreferenceNames* datastore() const override;
    PreferenceNames* filter() const override;
    PreferenceNames* lexer() const override;
    PreferenceNames* wordlist() const override;
    PreferenceNames* storage() const override;
    PreferenceNames* stoplist() const override;
    PreferenceNames* sectionGroup() const override;
    VLO_TEXT_INDEX_RESERVED_1_5
    virtual void addDatastore(const TQString& name);
    virtual void addFilter(const TQString& name);
    virtual void addLexer(const TQString& name);
    virtual void addWordlist(const TQString& name);
    virtual void addStorage(const TQString& name);
    virtual void addStoplist(const TQString& name);
    virtual void addSectionGroup(const TQString& name);

private:
    enum Class { DATASTORE, FILTER, LEXER, WORDLIST, STORAGE, STOPLIST, SECTIONGROUP, CLASSES };
    void _add(Class preferenceClass, const TQString& name);

    std::unique_ptr<PreferenceNamesImpl> _lists[CLASSES];
};

}  // namespace TextIndexImpl
