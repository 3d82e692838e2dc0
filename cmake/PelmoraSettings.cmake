# SPDX-License-Identifier: GPL-3.0-or-later
# The two settings a build may change: the service-centre number written into every message
# and the web address in the signature that ends every text. Both are checked here, so a bad
# value stops the configure step instead of producing files a phone misreads.

set(PELMORA_SERVICE_CENTRE "99900555000" CACHE STRING
    "Service-centre number written into the message, 11 or 12 digits, international form without +")
set(PELMORA_SIGNATURE_DOMAIN "pics.pelmora.example" CACHE STRING
    "Web address after \" /\" at the end of every message text, exactly 20 characters")
set(PELMORA_COMPANY_NAME "Pelmora developers" CACHE STRING
    "CompanyName in the Windows version resource")

if(NOT PELMORA_SERVICE_CENTRE MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]?$")
    message(FATAL_ERROR "PELMORA_SERVICE_CENTRE must be 11 or 12 digits (no + or blanks); "
                        "got \"${PELMORA_SERVICE_CENTRE}\"")
endif()

string(LENGTH "${PELMORA_SIGNATURE_DOMAIN}" _domain_length)
if(NOT _domain_length EQUAL 20)
    message(FATAL_ERROR "PELMORA_SIGNATURE_DOMAIN must be exactly 20 characters, so that the "
                        "signature is 22; \"${PELMORA_SIGNATURE_DOMAIN}\" has ${_domain_length}")
endif()
if(NOT PELMORA_SIGNATURE_DOMAIN MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR "PELMORA_SIGNATURE_DOMAIN must be a domain name (letters, digits, "
                        "dots and hyphens); got \"${PELMORA_SIGNATURE_DOMAIN}\"")
endif()

# Swapped-nibble BCD: each pair of digits is one octet with the first digit in the low
# nibble; an odd count ends in an F nibble. 6 octets as decimal values, comma-separated.
function(pelmora_swapped_bcd digits out_var)
    string(LENGTH "${digits}" count)
    math(EXPR odd "${count} % 2")
    if(odd)
        string(APPEND digits "F")
        math(EXPR count "${count} + 1")
    endif()
    set(octets "")
    math(EXPR last "${count} - 2")
    foreach(i RANGE 0 ${last} 2)
        string(SUBSTRING "${digits}" ${i} 1 low)
        math(EXPR j "${i} + 1")
        string(SUBSTRING "${digits}" ${j} 1 high)
        if(high STREQUAL "F")
            set(high 15)
        endif()
        math(EXPR value "${high} * 16 + ${low}")
        list(APPEND octets ${value})
    endforeach()
    list(JOIN octets "," joined)
    set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()

pelmora_swapped_bcd("${PELMORA_SERVICE_CENTRE}" PELMORA_SERVICE_CENTRE_BCD)
