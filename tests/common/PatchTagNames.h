#pragma once

/// The message and object names the reverb patch answers, shared by the message tests and the fuzzer.
namespace halcyra::test
{
constexpr const char* patchMessageNames[] = { "setup", "valin", "valout", "format", "listin", "listout" };

constexpr const char* patchObjectNames[] = {
    "number_obj-6", "number_obj-20", "number_obj-24", "number_obj-35", "number_obj-42", "number_obj-43",
    "number_obj-50", "number_obj-68", "number_obj-87", "number_obj-103", "number_obj-105", "number_obj-120",
    "number_obj-136", "number_obj-139", "toggle_obj-37", "message_obj-39",
    "preq_LowCut~/toggle_obj-42", "preq_LowCut~/number_obj-37", "preq_Level~/number_obj-5",
    "preq_Level~/number_obj-7", "preq_Level~/number_obj-14", "postq_Level~/number_obj-5",
    "postq_Level~/number_obj-7", "postq_Level~/number_obj-14", "HighMid~/number_obj-3", "HighMid~/number_obj-4",
    "HighMid~/number_obj-7", "HighMid~/number_obj-18", "HighCut~/number_obj-37", "LowCut~/number_obj-37",
};
} // namespace halcyra::test
