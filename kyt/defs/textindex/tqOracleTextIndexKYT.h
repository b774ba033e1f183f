#pragma once
// The text index of a library server on Oracle: seven named preferences, an
// update and an optimization frequency, and further free options. Settings
// objects are made by the manager and belong to it; a frequency refers to
// its degree, memory and time without owning them.
#include "TQTextIndexTypeKYT.h"

class VLO_EXPORT tqOracleTextIndexKYT : public tqTextIndexKYT {
public:
    class VLO_EXPORT ParallelDegree {
    public:
        virtual unsigned long degree() const = 0;
        virtual void degree(unsigned long degree) = 0;
        virtual ~ParallelDegree();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    class VLO_EXPORT Minutes {
    public:
        virtual unsigned long minutes() const = 0;
        virtual void minutes(unsigned long minutes) = 0;
        virtual ~Minutes();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    // A size in megabytes, written without its unit.
    class VLO_EXPORT Memory {
    public:
        virtual unsigned long size() const = 0;
        virtual void size(unsigned long size) = 0;
        virtual ~Memory();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    // The interval is an Oracle date expression of at most 100 characters.
    class VLO_EXPORT UpdateFrequency {
    public:
        virtual TQString interval() const = 0;
        virtual void interval(const TQString& interval) = 0;
        virtual ParallelDegree* parallelDegree() const = 0;
        virtual void parallelDegree(ParallelDegree* degree) = 0;
        virtual Memory* memory() const = 0;
        virtual void memory(Memory* memory) = 0;
        virtual ~UpdateFrequency();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    class VLO_EXPORT OptimizationFrequency {
    public:
        virtual TQString interval() const = 0;
        virtual void interval(const TQString& interval) = 0;
        virtual ParallelDegree* parallelDegree() const = 0;
        virtual void parallelDegree(ParallelDegree* degree) = 0;
        virtual Minutes* maxTime() const = 0;
        virtual void maxTime(Minutes* maxTime) = 0;
        virtual ~OptimizationFrequency();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    // The preferences the library server defines, by class; a class without
    // any has no list.
    class VLO_EXPORT DefinedPreferences {
    public:
        class VLO_EXPORT PreferenceNames {
        public:
            virtual unsigned long count() const = 0;
            // The empty text past the end.
            virtual TQString name(unsigned long index) const = 0;
            virtual ~PreferenceNames();
            VLO_TEXT_INDEX_SLOTS_1_5
        };

        virtual PreferenceNames* datastore() const = 0;
        virtual PreferenceNames* filter() const = 0;
        virtual PreferenceNames* lexer() const = 0;
        virtual PreferenceNames* wordlist() const = 0;
        virtual PreferenceNames* storage() const = 0;
        virtual PreferenceNames* stoplist() const = 0;
        virtual PreferenceNames* sectionGroup() const = 0;
        virtual ~DefinedPreferences();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    class VLO_EXPORT Manager : public tqTextIndexKYT::Manager {
    public:
        virtual OptimizationFrequency* createOptimizationFrequency(const TQString& interval) = 0;
        virtual UpdateFrequency* createUpdateFrequency(const TQString& interval) = 0;
        virtual ParallelDegree* createParallelDegree(unsigned long degree) = 0;
        virtual Memory* createMemory(unsigned long size) = 0;
        virtual Minutes* createMinutes(unsigned long minutes) = 0;
        // Null without a datastore on Oracle or when the server cannot answer.
        virtual DefinedPreferences* definedPreferences() = 0;
        VLO_TEXT_INDEX_SLOTS_6_10
        ~Manager() override;
    };

    // An empty text removes the preference.
    virtual TQString datastore() const = 0;
    virtual void datastore(const TQString& value) = 0;
    virtual TQString filter() const = 0;
    virtual void filter(const TQString& value) = 0;
    virtual TQString lexer() const = 0;
    virtual void lexer(const TQString& value) = 0;
    virtual TQString wordlist() const = 0;
    virtual void wordlist(const TQString& value) = 0;
    virtual TQString storage() const = 0;
    virtual void storage(const TQString& value) = 0;
    virtual TQString stoplist() const = 0;
    virtual void stoplist(const TQString& value) = 0;
    virtual TQString sectionGroup() const = 0;
    virtual void sectionGroup(const TQString& value) = 0;
    virtual UpdateFrequency* updateFrequency() = 0;
    virtual void updateFrequency(UpdateFrequency* frequency) = 0;
    virtual OptimizationFrequency* optimizationFrequency() = 0;
    virtual void optimizationFrequency(OptimizationFrequency* frequency) = 0;
    // The stored options that are neither preferences nor frequencies, or null.
    virtual tqTextIndexOptionsKYT* otherOptions() = 0;
    VLO_TEXT_INDEX_SLOTS_6_10
    ~tqOracleTextIndexKYT() override;
};
