#pragma once
// The work-package row that the routing procedures return (23 columns),
// bound to host variables of the connection's driver; the columns the
// server declares long travel as 32-bit integers.
#include <cstdint>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "TQString.h"

struct PWorkRowKYT {
    char componentId[19] = {};
    char itemId[27] = {};
    int32_t priority = 0;
    char unused4[27] = {};
    KYT::Timestamp unused5;
    char userLastMoved[33] = {};
    KYT::Timestamp lastMoved;
    short notifyState = 0;
    KYT::Timestamp notifyTime;
    short suspendState = 0;
    KYT::Timestamp resumeTime;
    char owner[33] = {};
    char routedItemId[27] = {};
    int32_t unused14 = 0;
    char routedComponentId[19] = {};
    int32_t routedComponentType = 0;
    short routedVersion = 0;
    char processName[33] = {};
    char workNodeName[33] = {};
    short version = 0;
    KYT::Timestamp completion;

    explicit PWorkRowKYT(KYT::Connection& connection)
        : unused5(connection), lastMoved(connection), notifyTime(connection), resumeTime(connection),
          completion(connection) {}

    // Columns 1 to 20, and 23 at library-server level 2.
    void bind(KYT::ResultSet& rows, int level) {
        rows.bind(1, componentId, sizeof componentId - 1);
        rows.bind(2, itemId, sizeof itemId - 1);
        rows.bind(3, priority);
        rows.bind(4, unused4, sizeof unused4 - 1);
        rows.bind(5, unused5);
        rows.bind(6, userLastMoved, sizeof userLastMoved - 1);
        rows.bind(7, lastMoved);
        rows.bind(8, notifyState);
        rows.bind(9, notifyTime);
        rows.bind(10, suspendState);
        rows.bind(11, resumeTime);
        rows.bind(12, owner, sizeof owner - 1);
        rows.bind(13, routedItemId, sizeof routedItemId - 1);
        rows.bind(14, unused14);
        rows.bind(15, routedComponentId, sizeof routedComponentId - 1);
        rows.bind(16, routedComponentType);
        rows.bind(17, routedVersion);
        rows.bind(18, processName, sizeof processName - 1);
        rows.bind(19, workNodeName, sizeof workNodeName - 1);
        rows.bind(20, version);
        if (level == 2) rows.bind(23, completion);
    }

    // "" for a NULL column, else its text in the routing timestamp form.
    TQString timestampText(KYT::ResultSet& rows, unsigned column) {
        if (rows.isNull(column)) return TQString("");
        KYT::Timestamp& stamp = column == 7 ? lastMoved : column == 9 ? notifyTime : column == 11 ? resumeTime : completion;
        char text[27] = {};
        char pattern[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
        stamp.getTimestampString(text, pattern);
        return TQString(text);
    }
};
