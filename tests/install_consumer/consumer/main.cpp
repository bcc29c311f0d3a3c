/*
 * Calls the catalogue's version, lookup and table-adding functions from a separate program,
 * printing the first two results.
 */
#include <kuv/catalogue.hpp>

#include <cstdio>

int main() {
    std::printf("version %lld\n", static_cast<long long>(kuv::KUVLocalized::version()));
    std::printf("%s\n", kuv::KUVLocalized::localizableForKey("kuv consumer key"));
    kuv::KUVLocalized::addLocalizableInfo(kuv::LanguageTable{{"a", "b"}});
    return 0;
}
