#pragma once
// The core library's whole public interface.

#include "vloexport.h"

// Strings, threads and the platform layer beneath them
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThreadLocalStorage.h"
#include "TQString.h"

// Exceptions, messages and loading
#include "PClsEnv.h"
#include "PDynamicLoader.h"
#include "PMessageText.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQExceptionBase.h"
#include "TQExceptionLocation.h"
#include "TQQueryException.h"
#include "tqLogException.h"

// Logging
#include "TQLogAccessor.h"
#include "TQLogManagerFactory_default.h"
#include "TQLogManager_default.h"
#include "TQLogMessageInserts.h"
#include "TQLogPriority_default.h"
#include "tqLog.h"
#include "tqLogManagerFactory.h"

// Environment and load-time constants
#include "PCoreStatics.h"
#include "TQEnvironment.h"
#include "TQLocale.h"
#include "TQOpCode.h"

// Containers and counted-string identifiers
#include "KeyObject.h"
#include "PCollection.h"
#include "PKeyCollection.h"
#include "PStringId.h"
#include "PVector.h"

// Keyword scanners and the URL reader
#include "PDBCSTable.h"
#include "PParseQuoteString.h"
#include "PParseSeparatedExpr.h"
#include "PParseSeparatedParen.h"
#include "PParseSeparatedString.h"
#include "PParseSeparatedToken.h"
#include "PParseTokenString.h"
#include "TQURL.h"
