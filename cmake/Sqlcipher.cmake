# SQLCipher built from the pinned amalgamation that scripts/setup fetches and verifies.
set(SQLCIPHER_DIR ${CMAKE_SOURCE_DIR}/deps/sqlcipher-amalgamation)
if(NOT EXISTS ${SQLCIPHER_DIR}/sqlite3.c)
    message(FATAL_ERROR "SQLCipher amalgamation missing at ${SQLCIPHER_DIR}: run scripts/setup first.")
endif()

add_library(sqlcipher STATIC ${SQLCIPHER_DIR}/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${SQLCIPHER_DIR})
target_compile_definitions(sqlcipher
    PUBLIC SQLITE_HAS_CODEC
    PRIVATE SQLCIPHER_CRYPTO_OPENSSL SQLITE_TEMP_STORE=2
            SQLITE_EXTRA_INIT=sqlcipher_extra_init SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
            SQLITE_THREADSAFE=1 _GNU_SOURCE SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(sqlcipher PRIVATE -include stdint.h -w)
set_target_properties(sqlcipher PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS})
