#include "app/driver.h"

namespace ridizudi {

int run(Console& /*console*/, const std::string& /*directory*/) { return 0; }

}  // namespace ridizudi
