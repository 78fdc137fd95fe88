#include "Jobs.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace corvane_render {

namespace fs = std::filesystem;

namespace {

std::string ResultName(const std::string &input) {
    const fs::path stem = fs::path(input).stem();
    return (stem.empty() ? std::string("sample") : stem.string()) + ".png";
}

void MakeFolder(const fs::path &folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (fs::exists(folder, ec))
        throw std::runtime_error("output '" + folder.string() + "' is a file, not a folder");
    fs::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot make folder '" + folder.string() + "': " + ec.message());
}

// Refuses a plan that would write over one of its own inputs.
std::vector<Job> Checked(std::vector<Job> jobs, const std::vector<std::string> &inputs) {
    for (const Job &job : jobs) {
        std::error_code out_ec;
        const fs::path out = fs::weakly_canonical(job.output, out_ec);
        for (const std::string &input : inputs) {
            std::error_code in_ec;
            const fs::path in = fs::weakly_canonical(input, in_ec);
            if (!out_ec && !in_ec && out == in)
                throw std::runtime_error("output '" + job.output + "' would overwrite input '" + input + "'");
        }
    }
    return jobs;
}

std::vector<Job> Plan(const std::vector<std::string> &inputs, const std::string &output) {
    if (output.empty()) throw std::runtime_error("no output given");
    std::error_code ec;
    const bool trailing_slash = output.back() == '/';
    const fs::path out(output);
    std::vector<Job> jobs;
    if (inputs.size() > 1 || trailing_slash || fs::is_directory(out, ec)) {
        MakeFolder(out);
        std::map<std::string, std::string> taken; // result name → input
        const std::vector<std::string> sources = inputs.empty() ? std::vector<std::string>{""} : inputs;
        for (const std::string &input : sources) {
            const std::string name = ResultName(input);
            auto [it, fresh] = taken.emplace(name, input);
            if (!fresh)
                throw std::runtime_error("inputs '" + it->second + "' and '" + input +
                                         "' would both be written to " + name);
            jobs.push_back({input, (out / name).string()});
        }
        return jobs;
    }
    const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    if (fs::exists(parent, ec) && !fs::is_directory(parent, ec))
        throw std::runtime_error("cannot write '" + output + "': '" + parent.string() + "' is not a folder");
    if (!fs::is_directory(parent, ec))
        throw std::runtime_error("cannot write '" + output + "': folder '" + parent.string() +
                                 "' does not exist");
    jobs.push_back({inputs.empty() ? std::string() : inputs.front(), output});
    return jobs;
}

} // namespace

std::vector<Job> PlanJobs(const std::vector<std::string> &inputs, const std::string &output) {
    return Checked(Plan(inputs, output), inputs);
}

} // namespace corvane_render
