// The parts of Asio that are not templates, compiled here once instead of in every file that waits.
#include <boost/asio/impl/src.hpp>
