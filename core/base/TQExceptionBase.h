#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "TQExceptionLocation.h"
#include "tqLogException.h"
#include "vloexport.h"

class TQLogMessageInserts;

// The common part of every exception: the texts (newest first when read),
// the catalogue message number, the severity and up to five locations.
class VLO_EXPORT TQExceptionBase : public tqLogException {
public:
    // The connectors pass severities besides the default (the listed
    // refusals carry 1): the type holds any int, not only the names below.
    enum TQSeverity : int { TQ_SEVERITY_DEFAULT = 0 };
    static constexpr unsigned long MAX_LOCATIONS = 5;

    TQExceptionBase(const char* text, unsigned long errorId, TQSeverity severity, long errorCode,
                    const char* errorState, const TQLogMessageInserts& inserts);
    TQExceptionBase(const TQExceptionBase& other);
    ~TQExceptionBase() override;

    TQString toString() const override;
    const char* name() const override = 0;

    void setText(const char* text);
    void appendText(const char* text);
    // Newest first: text(0) is the text pushed last. Reading texts clears
    // the thrown flag: whoever reads them is handling the exception.
    const char* text(unsigned long i) const;
    unsigned long textCount();
    unsigned long textCount() const;

    void addLocation(const TQExceptionLocation& location);
    unsigned long locationCount() const;
    const TQExceptionLocation* locationAtIndex(unsigned long i) const;

    unsigned long errorId() const;
    TQSeverity severity() const;

    // A process-wide hint that an exception is on its way up, so that
    // clean-up paths do not start a second one.
    static void setThrown(short thrown);
    static short isThrown();

private:
    TQExceptionBase& operator=(const TQExceptionBase&) = delete;

    std::vector<std::string> _texts;
    unsigned long _errorId;
    TQSeverity _severity;
    TQExceptionLocation _locations[MAX_LOCATIONS];
    unsigned long _locationCount;

    static std::atomic<short> _thrown;
};
