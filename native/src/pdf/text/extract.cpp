#include "pdf/text/extract.hpp"
#include "common/error.hpp"
namespace vn::pdf::text {
std::vector<std::string> extract_pages(std::string_view) { throw ValueError("this PDF could not be read: todo"); }
}
