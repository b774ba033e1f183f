#pragma once
#include <string>

#include "PThrow.h"
#include "os/OsLibrary.h"
#include "os/OsProcess.h"

// An outside client library (an SQL/CLI client, an Oracle client) opened by
// the file that a setting names, or its default, with its entry points bound
// by name. Failures raise TQSystemError 301 (no library) and 428 (no entry
// point) located at the caller's site, as the caller's own loader would. The
// library stays loaded until the process ends.
class PClientLibrary {
public:
    PClientLibrary(const char* setting, const char* defaultFile, const PThrowSite& site)
        : _file(os::environment(setting)), _site(site) {
        if (_file.empty()) _file = defaultFile;
        _library = os::openLibrary(_file.c_str());
        if (!_library) {
            TQString appended = TQString(" [") + _file.c_str() + "]";
            vloRaiseCore<TQSystemError>(301, _site, appended);
        }
    }

    template <class F>
    void bind(const char* name, F& target) const {
        void* address = os::findSymbol(_library, name);
        if (!address) {
            TQString appended = TQString(" [") + name + "]" + " [" + _file.c_str() + "]";
            vloRaiseCore<TQSystemError>(428, _site, appended);
        }
        target = reinterpret_cast<F>(address);
    }

    // An entry point that the client may lack: false, and `target` null,
    // when it has none.
    template <class F>
    bool bindIfPresent(const char* name, F& target) const {
        target = reinterpret_cast<F>(os::findSymbol(_library, name));
        return target != nullptr;
    }

private:
    std::string _file;
    PThrowSite _site;
    void* _library = nullptr;
};
