#pragma once
#include "TQString.h"
#include "vloexport.h"

class PLogHashTable;

// The numbered inserts of a message. Insert 0 always exists and names the
// program ("program" until replaced); inserts 1, 2, ... fill the "%1",
// "%2", ... places of a catalogue text.
class VLO_EXPORT TQLogMessageInserts {
public:
    TQLogMessageInserts();
    TQLogMessageInserts(const TQLogMessageInserts& other);
    TQLogMessageInserts& operator=(const TQLogMessageInserts& other);
    virtual ~TQLogMessageInserts();

    // Adds the next insert (the first call fills insert 1).
    void insert(const TQString& text);
    void insert(const char* text);
    // Replaces insert 0; the count does not change.
    void addFirst(const TQString& text);
    void addFirst(const char* text);
    // Back to insert 0 = "program" alone.
    void clear();

    // A copy of insert n; a single space when there is none.
    TQString get(int n) const;
    // The number of inserts, insert 0 included.
    int size() const;

private:
    void _reset();
    void _store(int n, const char* text);
    void _copyFrom(const TQLogMessageInserts& other);

    PLogHashTable* _table;
    int _count;
};

// Merges `inserts` into `text`: "%n" takes insert n, "##" ends the text,
// inserts the text leaves unused are listed at the end. The result ends with
// one space unless "##" stopped the reading.
VLO_EXPORT TQString tqSubstituteInserts(const char* text, const TQLogMessageInserts& inserts);
