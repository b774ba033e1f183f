#pragma once
// The database call interface: connections, statements, result sets, large
// objects and date/time values over a driver plug-in chosen by database kind.
#include "KYTConnection.h"
#include "KYTDateTime.h"
#include "KYTDriver.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
