// The engine stand-in's test-control entry for the Java tests, so that they
// seed and read the engine without going through the bridge under test.
#include <jni.h>

#include <string>
#include <vector>

#include "zpactl.h"

extern "C" JNIEXPORT jstring JNICALL Java_wftest_Engine_control(JNIEnv* env, jclass, jstring command,
                                                                   jstring argument) {
    const char* c = env->GetStringUTFChars(command, nullptr);
    const char* a = argument ? env->GetStringUTFChars(argument, nullptr) : nullptr;
    std::vector<char> answer(1 << 20);
    int32_t rc = ZpaControl(c, a, answer.data(), static_cast<uint32_t>(answer.size()));
    env->ReleaseStringUTFChars(command, c);
    if (a) env->ReleaseStringUTFChars(argument, a);
    std::string out = answer.data();
    if (rc != 0) out = "ERROR " + std::to_string(rc) + ": " + out;
    return env->NewStringUTF(out.c_str());
}
