<?xml version="1.0" encoding="utf-8"?>
<!-- Writes a C++ class that holds the node map of a description, and checks that it is one. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="utf-8"/>

  <xsl:template match="/*">
    <xsl:text>#pragma once&#10;&#10;#include "genapi/genapi.h"&#10;&#10;</xsl:text>
    <xsl:value-of select="concat('struct ', @ModelName, 'Ptr : GenApi::CNodeMapRef {&#10;')"/>
    <xsl:value-of select="concat('    static constexpr char kModelName[] = &quot;', @ModelName, '&quot;;&#10;')"/>
    <xsl:value-of select="concat('    static constexpr char kVersionGuid[] = &quot;', @VersionGuid, '&quot;;&#10;')"/>
    <xsl:text>&#10;    bool Matches() const { return Get() &amp;&amp; Get()->GetVersionGuid() == kVersionGuid; }&#10;</xsl:text>
    <xsl:text>};&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
