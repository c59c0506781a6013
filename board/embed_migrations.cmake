# cmake -DOUT=migrations.cpp -DFILES="a.sql;b.sql" -P embed_migrations.cmake
# Writes the migrations as raw strings; each file is NNN_name.sql.
set(body "// Made by board/embed_migrations.cmake from board/migrations/.\n#include \"board/database.h\"\n\nconst std::vector<Migration>& Migrations()\n{\n    static const std::vector<Migration> all = {\n")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME_WE)
  string(REGEX MATCH "^[0-9]+" version ${name})
  math(EXPR version "${version}")
  file(READ ${file} sql)
  string(APPEND body "        {${version}, \"${name}\", R\"vokra_sql(${sql})vokra_sql\"},\n")
endforeach()
string(APPEND body "    };\n    return all;\n}\n")
file(WRITE ${OUT} "${body}")
