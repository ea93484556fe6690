-- What an administrator changed on the demo site after the installation, so that the comparison
-- with the originals has something to show: a table with one more column, a changed view, a new
-- view, a changed script and a new one.
DROP TABLE WHSCOM12.COM_CUSTOMER;
CREATE TABLE WHSCOM12.COM_CUSTOMER (
  CUSTOMER_ID INTEGER NOT NULL PRIMARY KEY,
  CUSTOMER_NAME VARCHAR(80) NOT NULL,
  CITY VARCHAR(40),
  COUNTRY_CODE CHAR(2),
  SEGMENT VARCHAR(20)
) TABLESPACE "QVYX";
DROP VIEW WHSCOM12.COM_CUSTOMER_BY_COUNTRY;
CREATE VIEW WHSCOM12.COM_CUSTOMER_BY_COUNTRY AS
SELECT COUNTRY_CODE, SEGMENT, COUNT(*) AS CUSTOMERS
FROM WHSCOM12.COM_CUSTOMER
GROUP BY COUNTRY_CODE, SEGMENT;
CREATE VIEW WHSCOM12.COM_CUSTOMER_SEGMENTS AS
SELECT DISTINCT SEGMENT FROM WHSCOM12.COM_CUSTOMER;
create or replace script "WHSCOM12"."CONTROL_NOPOLL" as
// Loads the common dimensions from the read directory. Demo stand-in.
// Site change: the customer segments are loaded too.
sql.output("WHSCOM12 loaded");
sql.output("WHSCOM12 segments loaded");
/
create or replace script "WHSSAL12"."SAL_REPAIR" as
// A site's own repair script for the sales facts.
sql.output("WHSSAL12 repaired");
/
