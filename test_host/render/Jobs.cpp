/*
 * Turns the inputs and the output argument into a Plan of input-to-output jobs, then refuses it
 * early if any target is unsafe or unwritable. Jobs chooses folder mode (several inputs, a
 * trailing slash, or an existing folder) or single-file mode. PlanJobs then runs CheckTargets and
 * CheckWritable over every job and records the identities of the inputs that exist.
 */
#include "Jobs.h"

#include "Lower.h"
#include "UsageError.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvane_render {

namespace fs = std::filesystem;

namespace {

std::string ResultName(const std::string &input) {
    // For example, "shots/cat.jpeg" gives "cat.png", and an empty input gives "sample.png".
    const fs::path stem = fs::path(input).stem();
    return (stem.empty() ? std::string("sample") : stem.string()) + ".png";
}

// The folder must be one already, or be makeable under the nearest folder that exists.
void CheckFolder(const fs::path &folder) {
    std::error_code ec;
    // Errors go to ec and are ignored, so a path that cannot be examined counts as absent.
    if (fs::is_directory(folder, ec)) return;
    if (fs::exists(folder, ec)) throw UsageError("output '" + folder.string() + "' is a file, not a folder");
    for (fs::path up = folder.parent_path(); !up.empty(); up = up.parent_path()) {
        if (fs::is_directory(up, ec)) return;
        if (fs::exists(up, ec))
            throw UsageError("cannot make folder '" + folder.string() + "': '" + up.string() + "' is not a folder");
        // At the root, parent_path returns the path itself; stopping there ends the climb.
        if (up == up.parent_path()) break;
    }
}

void CheckFileOutput(const std::string &output) {
    const std::string extension = Lower(fs::path(output).extension().string());
    // The extension is compared in lower case, so "OUT.PNG" passes, and a name with no extension
    // is accepted.
    if (!extension.empty() && extension != ".png")
        throw UsageError("output '" + output + "': corvane-render writes PNG only; name the file .png");
    const fs::path out(output);
    const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    std::error_code ec;
    if (fs::exists(parent, ec) && !fs::is_directory(parent, ec))
        throw UsageError("cannot write '" + output + "': '" + parent.string() + "' is not a folder");
    if (!fs::is_directory(parent, ec))
        throw UsageError("cannot write '" + output + "': folder '" + parent.string() + "' does not exist");
}

// What the plan would write over must be a regular file that is none of the inputs.
void CheckTargets(const Plan &plan, const std::vector<std::string> &inputs) {
    for (const Job &job : plan.jobs) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link is seen and refused. A missing output is
        // skipped.
        if (::lstat(job.output.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode))
            throw UsageError("output '" + job.output + "' is a symbolic link, not a regular file");
        if (!S_ISREG(st.st_mode)) throw UsageError("output '" + job.output + "' is not a regular file");
        // An input that does not exist has no identity and so never equals a target.
        for (const std::string &input : inputs)
            if (IdentityOf(input) == FileId{st.st_dev, st.st_ino})
                throw UsageError("output '" + job.output + "' would overwrite input '" + input + "'");
    }
}

// The folder nearest to path that exists; "." for a relative path with none.
fs::path ExistingFolder(fs::path path) {
    std::error_code ec;
    for (; !path.empty(); path = path.parent_path()) {
        if (fs::is_directory(path, ec)) return path;
        if (path == path.parent_path()) break;
    }
    return ".";
}

// Found now rather than after a frame has been rendered for nothing: a result
// name too long for the file system, or a folder that cannot be written.
void CheckWritable(const Plan &plan) {
    for (const Job &job : plan.jobs) {
        const fs::path out(job.output);
        const fs::path existing = ExistingFolder(out.parent_path().empty() ? fs::path(".") : out.parent_path());
        // The limit is asked of the nearest existing folder, since folders still to be made cannot
        // be asked.
        const long longest = ::pathconf(existing.c_str(), _PC_NAME_MAX);
        for (const fs::path &part : out)
            if (longest > 0 && part.native().size() > size_t(longest))
                throw UsageError("cannot write '" + job.output + "': " + std::strerror(ENAMETOOLONG));
        // Creating files or subfolders in that folder needs both write and search rights.
        if (::access(existing.c_str(), W_OK | X_OK) != 0)
            throw UsageError("cannot write '" + job.output + "': folder '" + existing.string() + "' is not writable (" +
                             std::strerror(errno) + ")");
    }
}

Plan Jobs(const std::vector<std::string> &inputs, const std::string &output) {
    if (output.empty()) throw UsageError("no output given");
    Plan plan;
    std::error_code ec;
    const bool trailing_slash = output.back() == '/';
    const fs::path out(output);
    if (inputs.size() > 1 || trailing_slash || fs::is_directory(out, ec)) {
        CheckFolder(out);
        // folder is set only when the folder does not exist yet.
        if (!fs::is_directory(out, ec)) plan.folder = output;
        std::map<std::string, std::string> taken; // result name → input
        // With no inputs, one job is still planned, with an empty input and the result
        // "sample.png".
        const std::vector<std::string> sources = inputs.empty() ? std::vector<std::string>{""} : inputs;
        for (const std::string &input : sources) {
            const std::string name = ResultName(input);
            auto [it, fresh] = taken.emplace(name, input);
            // Two inputs with the same stem, such as "a/x.jpg" and "b/x.png", would both write
            // x.png and are refused.
            if (!fresh)
                throw UsageError("inputs '" + it->second + "' and '" + input + "' would both be written to " + name);
            plan.jobs.push_back({input, (out / name).string()});
        }
        return plan;
    }
    CheckFileOutput(output);
    plan.jobs.push_back({inputs.empty() ? std::string() : inputs.front(), output});
    return plan;
}

} // namespace

Plan PlanJobs(const std::vector<std::string> &inputs, const std::string &output) {
    Plan plan = Jobs(inputs, output);
    CheckTargets(plan, inputs);
    CheckWritable(plan);
    for (const std::string &input : inputs)
        if (const auto id = IdentityOf(input)) plan.inputs.push_back(*id);
    return plan;
}

} // namespace corvane_render
