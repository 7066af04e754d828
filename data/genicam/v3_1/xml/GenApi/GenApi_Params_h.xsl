<?xml version="1.0" encoding="utf-8"?>
<!-- Writes a C++ structure with a typed pointer to each feature of a description. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="utf-8"/>
  <xsl:key name="listing" match="*[local-name() = 'pFeature']" use="."/>

  <xsl:template match="/*">
    <xsl:variable name="features" select="*[key('listing', @Name) and local-name() != 'Category']"/>
    <xsl:text>#pragma once&#10;&#10;#include "genapi/genapi.h"&#10;&#10;</xsl:text>
    <xsl:value-of select="concat('struct ', @ModelName, 'Params {&#10;')"/>
    <xsl:for-each select="$features">
      <xsl:value-of select="concat('    GenApi::C', local-name(), 'Ptr ', @Name, ';&#10;')"/>
    </xsl:for-each>
    <xsl:text>&#10;    void Bind(const GenApi::CNodeMapRef&amp; nodeMap) {&#10;</xsl:text>
    <xsl:for-each select="$features">
      <xsl:value-of select="concat('        ', @Name, ' = nodeMap._GetNode(&quot;', @Name, '&quot;);&#10;')"/>
    </xsl:for-each>
    <xsl:text>    }&#10;};&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
