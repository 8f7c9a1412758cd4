#pragma once
// The debug panel's own system report: what a tester's bug report should say about the machine
// and the run, grouped in categories ("Device", "Application", "Display", "Run"). The install id
// appears only masked.

#include <nlohmann/json.hpp>

class ReportSecrets;

class SystemReport {
public:
    static nlohmann::ordered_json Categories(const ReportSecrets& secrets);
};
