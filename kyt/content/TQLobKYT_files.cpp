// Beside the transfers: copying a stream into a local file, deleting the
// item the object stands for, and how long the object's orders wait for a
// reply.
#include <cstdio>
#include <iostream>
#include <memory>

#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "TQLobKYT.h"
#include "TQExceptionLocation.h"
#include "TQLobKYTScope.h"
#include "pHTTPStreamKYT.h"

using lobkyt::traced;

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f != nullptr) fclose(f);
    }
};

}  // namespace

void TQLobKYT::readContentToFile(std::istream* is, TQString fileName) {
    traced(_logManager, "TQLobKYT::readContentToFile(istream *is,TQString fileName)", [&] {
        std::unique_ptr<FILE, FileCloser> file(fopen(static_cast<char*>(fileName), "wb"));
        if (!file) vloRaiseNamedKYT(5358, {"TQLobKYT", "TQLobKYT::readContentToFile", __LINE__}, fileName);
        if (is != nullptr) {
            char buffer[256];
            std::streamsize count = 0;
            do {
                is->read(buffer, sizeof buffer);
                count = is->gcount();
                // A short write leaves a file that is not the stream: say so
                // rather than let the caller take it for the content.
                if (count > 0 && fwrite(buffer, 1, static_cast<size_t>(count), file.get()) !=
                                     static_cast<size_t>(count))
                    vloRaiseNamedKYT(5358, {"TQLobKYT", "TQLobKYT::readContentToFile", __LINE__}, fileName);
            } while (count == static_cast<std::streamsize>(sizeof buffer));
        }
        // Buffered bytes that cannot reach the file fail here.
        if (fclose(file.release()) != 0)
            vloRaiseNamedKYT(5358, {"TQLobKYT", "TQLobKYT::readContentToFile", __LINE__}, fileName);
    });
}

void TQLobKYT::delet(TQBoolean flush) {
    traced(
        _logManager, "TQLobKYT::delet(TQBoolean flush)",
        [&] {
            if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::delet", __LINE__}, "");
            try {
                _startImplicit();
                TQDDO::del();
                if (flush) setContent(const_cast<char*>(""), 0);
                _commitImplicit();
            } catch (TQExceptionBase& e) {
                _rollBackImplicit();
                e.addLocation(TQExceptionLocation("TQLobKYT", "TQLobKYT::delet", __LINE__));
                throw;
            }
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::setTimeOut(int iSecs, int iMilli) {
    traced(_logManager, "TQLobKYT::setTimeOut(int iSecs,int iMilli)", [&] {
        if (iSecs == -1 && iMilli == -1) {
            _httpStream->setTimeOut(-1, -1);
            return;
        }
        // Milliseconds beyond a second carry into the seconds.
        const long long total = static_cast<long long>(iSecs) * 1000 + iMilli;
        _httpStream->setTimeOut(static_cast<long>(total / 1000), static_cast<long>(total % 1000) * 1000);
    });
}
