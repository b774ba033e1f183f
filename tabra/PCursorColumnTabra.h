#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "PCliTabra.h"
#include "TQAny.h"
#include "TQDate.h"
#include "TQString.h"
#include "os/OsProcess.h"

// The last date a column read, with the parts it was made from and the
// time zone it was made in. Columns repeat their dates from row to row, and
// making a date finds its local calendar time after checking the zone
// setting: a row of a few columns spent more on that than on any of its
// other values. A kept date is the one the same parts make in the same
// zone, so it is copied while both stay.
struct PKeptDateTabra {
    std::optional<TQDate> date;
    // The year, month and day it was made from, one field to compare.
    uint64_t parts = 0;
    bool zoneSet = false;
    std::string zoneText;
    os::EnvironmentMark zoneMark;

    // The date of the DATE_STRUCT at `bytes`, kept or made; a date that
    // cannot be made raises as making it does, keeping nothing. Each part
    // is read by itself: the client has just written them, and a read that
    // spans two of its writes waits for both to land.
    const TQDate& of(const char* bytes) {
        int16_t year;
        uint16_t month, day;
        std::memcpy(&year, bytes + offsetof(DATE_STRUCT, year), sizeof year);
        std::memcpy(&month, bytes + offsetof(DATE_STRUCT, month), sizeof month);
        std::memcpy(&day, bytes + offsetof(DATE_STRUCT, day), sizeof day);
        const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(year)) |
                             static_cast<uint64_t>(month) << 16 | static_cast<uint64_t>(day) << 32;
        const char* zone = os::environmentText("TZ", zoneMark);
        if (date && key == parts && (zone != nullptr) == zoneSet && (!zone || zoneText == zone)) return *date;
        return _make(year, month, day, key, zone);
    }

private:
    // A new date, made apart from the rows' short way: columns seldom change
    // their dates from row to row.
    [[gnu::noinline, gnu::cold]] const TQDate& _make(int16_t year, uint16_t month, uint16_t day, uint64_t key,
                                                     const char* zone) {
        date.reset();
        date.emplace(year, month, day);
        parts = key;
        zoneSet = zone != nullptr;
        zoneText = zone ? zone : "";
        return *date;
    }
};

// One result column of a relational cursor: its description, the buffer it
// is bound to, and where its values go in the rows the cursor builds.
struct PCursorColumnTabra {
    char* name = nullptr;  // 255 bytes once described
    size_t nameLength = 0;  // of the name as a text, kept by a row built item by item
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT nullable = 0;
    SQLSMALLINT cType = 0;
    char* buffer = nullptr;
    size_t bufferBytes = 0;  // allocated
    SQLLEN bufferLength = 0;  // declared to the client
    SQLLEN indicator = 0;
    // Bound for a block of rows (see TQResultSetCursorTabra::_blockSize):
    // the rows' buffers one after the other, `bufferLength` apart, and their
    // indicators. `buffer` and `indicator` then show the row being read.
    char* block = nullptr;
    SQLLEN* indicators = nullptr;
    // Where the column goes in rows of the cursor's shared shape: its data
    // item (0 for none), whether it is a primary-key column, and whether the
    // item carries "primary key" in that shape.
    unsigned short item = 0;
    bool key = false;
    bool keyedItem = false;  // an item that carries "primary key" when the value is not NULL
    bool shapedKey = false;
    bool lob = false;  // its values are large objects
    // How much of the buffer a row of the shared shape reads as the
    // column's text, as the rows' code names its spans; set with the shape.
    unsigned char shapedSpan = 0;
    // The column's predicate text and its owned value (text, date, time,
    // timestamp), kept from row to row and overwritten in place. A row of
    // the shared shape takes the value itself, leaving the slot empty for
    // the next row; any other row takes its own copy.
    TQString text;
    TQAny value;
    PKeptDateTabra keptDate;

    // The buffers the column was bound to, freed.
    void freeBuffers() {
        delete[] (block ? block : buffer);
        delete[] indicators;
        block = buffer = nullptr;
        indicators = nullptr;
    }
    // Row `row` of the block the last fetch filled.
    void showRow(unsigned long row) {
        buffer = block + row * static_cast<unsigned long>(bufferLength);
        indicator = indicators[row];
    }
};
