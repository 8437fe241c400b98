/* The SQLite both targets build: the amalgamation with the features the app
 * never uses left out (CMakeLists.txt lists them). The amalgamation's parser
 * is generated with every feature in, so it still names the entry points of
 * ALTER TABLE, CREATE VIRTUAL TABLE, ANALYZE and REINDEX that those options
 * take away. Each is answered here as a statement SQLite does not support:
 * the statement fails to prepare, and a schema that holds one (a backup from
 * outside) fails to load, so such a file is refused. Each takes over what the
 * real one would have freed. */
#include "sqlite3.c"

static void refuseStatement(Parse* parse)
{
    sqlite3ErrorMsg(parse, "not supported in this build");
}

#ifdef SQLITE_OMIT_ALTERTABLE
SQLITE_PRIVATE void sqlite3AlterRenameTable(Parse* parse, SrcList* source, Token* name)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterRenameColumn(Parse* parse, SrcList* source, Token* old, Token* name)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterBeginAddColumn(Parse* parse, SrcList* source)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterFinishAddColumn(Parse* parse, Token* definition)
{
    refuseStatement(parse);
}

SQLITE_PRIVATE void sqlite3AlterDropColumn(Parse* parse, SrcList* source, const Token* name)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterDropConstraint(Parse* parse, SrcList* source, Token* constraint, Token* column)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterSetNotNull(Parse* parse, SrcList* source, Token* column, Token* conflict)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
}

SQLITE_PRIVATE void sqlite3AlterAddConstraint(Parse* parse, SrcList* source, Token* first, Token* name,
    const char* text, int length, Expr* check)
{
    refuseStatement(parse);
    sqlite3SrcListDelete(parse->db, source);
    sqlite3ExprDelete(parse->db, check);
}
#endif

#ifdef SQLITE_OMIT_VIRTUALTABLE
SQLITE_PRIVATE void sqlite3VtabBeginParse(Parse* parse, Token* name1, Token* name2, Token* module, int ifNotExists)
{
    refuseStatement(parse);
}

/* Never reached: the parse ends at the refusal of its beginning. */
SQLITE_PRIVATE void sqlite3VtabFinishParse(Parse* parse, Token* end) {}
SQLITE_PRIVATE void sqlite3VtabArgInit(Parse* parse) {}
SQLITE_PRIVATE void sqlite3VtabArgExtend(Parse* parse, Token* token) {}
#endif

#ifdef SQLITE_OMIT_ANALYZE
SQLITE_PRIVATE void sqlite3Analyze(Parse* parse, Token* name1, Token* name2)
{
    refuseStatement(parse);
}
#endif

#ifdef SQLITE_OMIT_REINDEX
SQLITE_PRIVATE void sqlite3Reindex(Parse* parse, Token* name1, Token* name2)
{
    refuseStatement(parse);
}
#endif
