#include "base/MessageFormat.h"

#include "base/AppServices.h"

#include <mbstring.h>
#include <vector>

std::string LoadResourceString(UINT id, int bufferSize)
{
    HINSTANCE module = CAppServices::ResourceHandle();
    if (bufferSize > 0)
    {
        std::vector<char> buffer(static_cast<size_t>(bufferSize));
        int len = LoadStringA(module, id, buffer.data(), bufferSize);
        return std::string(buffer.data(), static_cast<size_t>(len > 0 ? len : 0));
    }
    const wchar_t* wide = nullptr;
    int wideLen = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&wide), 0);
    if (wideLen <= 0 || !wide)
        return {};
    int len = WideCharToMultiByte(CP_ACP, 0, wide, wideLen, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, wideLen, text.data(), len, nullptr, nullptr);
    return text;
}

namespace
{
// Argument index of the placeholder letter after '%', or -1.
int PlaceholderIndex(char c)
{
    if (c >= '1' && c <= '9')
        return c - '1';
    if (c >= 'A' && c <= 'Z')
        return 9 + (c - 'A');
    return -1;
}
} // namespace

std::string FormatPattern(const char* pattern, std::initializer_list<const char*> args)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    while (*p)
    {
        int index = *p == '%' ? PlaceholderIndex(static_cast<char>(p[1])) : -1;
        if (index >= 0)
        {
            const char* arg =
                static_cast<size_t>(index) < args.size() ? *(args.begin() + index) : nullptr;
            out += arg ? arg : "?";
            p += 2;
        }
        else if (_ismbblead(*p) && p[1])
        {
            out.append(reinterpret_cast<const char*>(p), 2);
            p += 2;
        }
        else
            out += static_cast<char>(*p++);
    }
    return out;
}

std::string FormatMessageId(UINT id, std::initializer_list<const char*> args)
{
    return FormatPattern(LoadResourceString(id).c_str(), args);
}
