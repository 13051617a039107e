// The Windows DLL as Windows itself and a bare VST3 host see it, under Wine. The JUCE-hosted tests of
// tests/host run against the same DLL in the same executable.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const wchar_t* const dllPath = L"" HALCYRA_VST3_BINARY;

juce::String queryVersionString(const std::vector<char>& info, const char* key)
{
    void* value = nullptr;
    UINT length = 0;
    const auto path = juce::String("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueW(info.data(), path.toWideCharPointer(), &value, &length) || length == 0)
        return {};
    return juce::String(static_cast<const wchar_t*>(value));
}

template <typename Function> Function entryPoint(HMODULE module, const char* name)
{
    // Through void (*)(), the one function type that converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(WindowsDll, VersionResourceNamesTheProduct)
{
    const DWORD size = GetFileVersionInfoSizeW(dllPath, nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(dllPath, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    const struct
    {
        const char* key;
        const char* expected;
    } strings[] = {{"FileVersion", "1.1.0"},
                   {"ProductVersion", "1.1.0"},
                   {"ProductName", "Halcyra"},
                   {"CompanyName", "Korveth"},
                   {"OriginalFilename", "Halcyra.vst3"}};
    for (const auto& row : strings)
        EXPECT_EQ(queryVersionString(info, row.key), row.expected) << row.key;
}

// The factory as a bare VST3 host sees it: InitDll, GetPluginFactory, release, ExitDll, FreeLibrary,
// twice, because hosts unload a plug-in after scanning it and load it again to use it.
TEST(WindowsDll, FactoryNamesTheClassesAndTheDllUnloadsCleanly)
{
    using namespace Steinberg;
    if (GetModuleHandleW(dllPath) != nullptr)
        GTEST_SKIP() << "another host in this process holds the DLL: run this suite on its own";
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        HMODULE module = LoadLibraryW(dllPath);
        ASSERT_NE(module, nullptr) << "LoadLibrary failed: " << GetLastError();
        const auto initDll = entryPoint<bool (*)()>(module, "InitDll");
        const auto exitDll = entryPoint<bool (*)()>(module, "ExitDll");
        const auto getFactory = entryPoint<IPluginFactory* (*)()>(module, "GetPluginFactory");
        ASSERT_TRUE(initDll != nullptr && exitDll != nullptr && getFactory != nullptr);
        ASSERT_TRUE(initDll());

        IPluginFactory* factory = getFactory();
        ASSERT_NE(factory, nullptr);
        PFactoryInfo factoryInfo{};
        EXPECT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
        EXPECT_STREQ(factoryInfo.vendor, "Korveth");

        int components = 0;
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info{};
            ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
            // JUCE puts the manufacturer and plug-in codes into the last eight bytes of every class ID.
            EXPECT_EQ(std::string(info.cid + 8, info.cid + 16), "KrvtHlcy") << info.category;
            if (std::strcmp(info.category, kVstAudioEffectClass) == 0)
            {
                ++components;
                EXPECT_STREQ(info.name, "Halcyra");
            }
        }
        EXPECT_EQ(components, 1);

        factory->release();
        EXPECT_TRUE(exitDll());
        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetModuleHandleW(dllPath), nullptr) << "the DLL is still loaded";
    }
}
} // namespace
