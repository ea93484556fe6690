-- The server scripts that the warehouse keeps on its server, as stand-ins for the demo: the
-- generated cluster scripts call them, and the comparison program lists and compares them.
create or replace script "GENERIC"."PollGetQuorFiles" as
// Polls the read directory for load files, or fetches them by FTP first; writes the load log.
// Demo stand-in: the methods Poll, PollGetFTP and Log are not carried out.
/
create or replace script "GENERIC"."RedirectLink" as
// Points a schema's link at a read directory (method toDir). Demo stand-in.
/
create or replace script "GENERIC"."remoteDB" as
// Runs a statement through a database link (method ExecuteSQL). Demo stand-in.
/
create or replace script "WHSCOM12"."CONTROL_NOPOLL" as
// Loads the common dimensions from the read directory. Demo stand-in.
sql.output("WHSCOM12 loaded");
/
create or replace script "WHSSAL12"."CONTROL_NOPOLL" as
// Loads the sales facts from the read directory. Demo stand-in.
sql.output("WHSSAL12 loaded");
/
create or replace script "WHSFIN12"."CONTROL_NOPOLL" as
// Loads the finance facts from the read directory. Demo stand-in.
sql.output("WHSFIN12 loaded");
/
create or replace script "WHSINV12"."CONTROL_NOPOLL" as
// Loads the inventory facts from the read directory. Demo stand-in.
sql.output("WHSINV12 loaded");
/
create or replace script "WHSHRM12"."CONTROL_NOPOLL" as
// Loads the staff facts from the read directory. Demo stand-in.
sql.output("WHSHRM12 loaded");
/
