#pragma once
#include "vloexport.h"

// Stand-ins for the class library's object and exception roots that the
// exception tree was designed on. They keep that tree's virtual shape; none
// of these operations is used by the system itself.
namespace os {

class VLO_EXPORT ObjectRoot {
public:
    virtual const char* GetRuntimeClass() const;
    virtual ~ObjectRoot();
    virtual void Serialize(void* archive);
    virtual void AssertValid() const;
    virtual void Dump(void* context) const;
};

class VLO_EXPORT ExceptionRoot : public ObjectRoot {
public:
    ~ExceptionRoot() override;
    // Copies nothing and answers 0: the system's texts come from toString().
    virtual int GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext = nullptr) const;
    virtual int ReportError(unsigned int type = 0, unsigned int messageId = 0);
};

}  // namespace os
