#include "store/store.hpp"

namespace dw::engine {

const std::vector<Migration>& storeMigrations()
{
    static const std::vector<Migration> steps = {
        {1,
         [](Store& store) {
             store.execScript("CREATE TABLE meta ("
                              "  key   TEXT PRIMARY KEY NOT NULL,"
                              "  value TEXT NOT NULL"
                              ")");
         }},
    };
    return steps;
}

} // namespace dw::engine
