$cdtexture "sub/textures"
$body studio a
$include big.qci
$sequence s0 a loop
$include big.qci
$sequence s1 a loop
$include big.qci
$sequence s2 a loop
$include big.qci
$sequence s3 a loop
$include big.qci
$sequence s4 a loop
$include big.qci
$sequence s5 a loop
$include big.qci
$sequence s6 a loop
$include big.qci
$sequence s7 a loop
$include big.qci
$sequence s8 a loop
$include big.qci
$sequence s9 a loop
$include big.qci
$sequence s10 a loop
$include big.qci
$sequence s11 a loop
$include big.qci
$sequence s12 a loop
$include big.qci
$sequence s13 a loop
$include big.qci
$sequence s14 a loop
$include big.qci
$sequence s15 a loop
$include big.qci
$sequence s16 a loop
$include big.qci
$sequence s17 a loop
$include big.qci
$sequence s18 a loop
$include big.qci
$sequence s19 a loop
$include big.qci
$sequence s20 a loop
$include big.qci
$sequence s21 a loop
$include big.qci
$sequence s22 a loop
$include big.qci
$sequence s23 a loop
$include big.qci
$sequence s24 a loop
$include big.qci
$sequence s25 a loop
$include big.qci
$sequence s26 a loop
$include big.qci
$sequence s27 a loop
$include big.qci
$sequence s28 a loop
$include big.qci
$sequence s29 a loop
$include big.qci
$sequence s30 a loop
$include big.qci
$sequence s31 a loop
$include big.qci
$sequence s32 a loop
$include big.qci
$sequence s33 a loop
$include big.qci
$sequence s34 a loop
$include big.qci
$sequence s35 a loop
$include big.qci
$sequence s36 a loop
$include big.qci
$sequence s37 a loop
$include big.qci
$sequence s38 a loop
$include big.qci
$sequence s39 a loop
$include big.qci
$sequence s40 a loop
$include big.qci
$sequence s41 a loop
$include big.qci
$sequence s42 a loop
$include big.qci
$sequence s43 a loop
$include big.qci
$sequence s44 a loop
$include big.qci
$sequence s45 a loop
$include big.qci
$sequence s46 a loop
$include big.qci
$sequence s47 a loop
$include big.qci
$sequence s48 a loop
$include big.qci
$sequence s49 a loop
$include big.qci
$sequence s50 a loop
$include big.qci
$sequence s51 a loop
$include big.qci
$sequence s52 a loop
$include big.qci
$sequence s53 a loop
$include big.qci
$sequence s54 a loop
$include big.qci
$sequence s55 a loop
$include big.qci
$sequence s56 a loop
$include big.qci
$sequence s57 a loop
$include big.qci
$sequence s58 a loop
$include big.qci
$sequence s59 a loop
$include big.qci
$sequence s60 a loop
$include big.qci
$sequence s61 a loop
$include big.qci
$sequence s62 a loop
$include big.qci
$sequence s63 a loop
$include big.qci
$sequence s64 a loop
$include big.qci
$sequence s65 a loop
$include big.qci
$sequence s66 a loop
$include big.qci
$sequence s67 a loop
$include big.qci
$sequence s68 a loop
$include big.qci
$sequence s69 a loop
$include big.qci
$sequence s70 a loop
$include big.qci
$sequence s71 a loop
$include big.qci
$sequence s72 a loop
$include big.qci
$sequence s73 a loop
$include big.qci
$sequence s74 a loop
$include big.qci
$sequence s75 a loop
$include big.qci
$sequence s76 a loop
$include big.qci
$sequence s77 a loop
$include big.qci
$sequence s78 a loop
$include big.qci
$sequence s79 a loop
$include big.qci
$sequence s80 a loop
$include big.qci
$sequence s81 a loop
$include big.qci
$sequence s82 a loop
$include big.qci
$sequence s83 a loop
$include big.qci
$sequence s84 a loop
$include big.qci
$sequence s85 a loop
$include big.qci
$sequence s86 a loop
$include big.qci
$sequence s87 a loop
$include big.qci
$sequence s88 a loop
$include big.qci
$sequence s89 a loop
$include big.qci
$sequence s90 a loop
$include big.qci
$sequence s91 a loop
$include big.qci
$sequence s92 a loop
$include big.qci
$sequence s93 a loop
$include big.qci
$sequence s94 a loop
$include big.qci
$sequence s95 a loop
$include big.qci
$sequence s96 a loop
$include big.qci
$sequence s97 a loop
$include big.qci
$sequence s98 a loop
$include big.qci
$sequence s99 a loop
$include big.qci
$sequence s100 a loop
$include big.qci
$sequence s101 a loop
$include big.qci
$sequence s102 a loop
$include big.qci
$sequence s103 a loop
$include big.qci
$sequence s104 a loop
$include big.qci
$sequence s105 a loop
$include big.qci
$sequence s106 a loop
$include big.qci
$sequence s107 a loop
$include big.qci
$sequence s108 a loop
$include big.qci
$sequence s109 a loop
$include big.qci
$sequence s110 a loop
$include big.qci
$sequence s111 a loop
$include big.qci
$sequence s112 a loop
$include big.qci
$sequence s113 a loop
$include big.qci
$sequence s114 a loop
$include big.qci
$sequence s115 a loop
$include big.qci
$sequence s116 a loop
$include big.qci
$sequence s117 a loop
$include big.qci
$sequence s118 a loop
$include big.qci
$sequence s119 a loop
$include big.qci
$sequence s120 a loop
$include big.qci
$sequence s121 a loop
$include big.qci
$sequence s122 a loop
$include big.qci
$sequence s123 a loop
$include big.qci
$sequence s124 a loop
$include big.qci
$sequence s125 a loop
$include big.qci
$sequence s126 a loop
$include big.qci
$sequence s127 a loop
$include big.qci
$sequence s128 a loop
$include big.qci
$sequence s129 a loop
$include big.qci
$sequence s130 a loop
$include big.qci
$sequence s131 a loop
$include big.qci
$sequence s132 a loop
$include big.qci
$sequence s133 a loop
$include big.qci
$sequence s134 a loop
$include big.qci
$sequence s135 a loop
$include big.qci
$sequence s136 a loop
$include big.qci
$sequence s137 a loop
$include big.qci
$sequence s138 a loop
$include big.qci
$sequence s139 a loop
$include big.qci
$sequence s140 a loop
$include big.qci
$sequence s141 a loop
$include big.qci
$sequence s142 a loop
$include big.qci
$sequence s143 a loop
$include big.qci
$sequence s144 a loop
$include big.qci
$sequence s145 a loop
$include big.qci
$sequence s146 a loop
$include big.qci
$sequence s147 a loop
$include big.qci
$sequence s148 a loop
$include big.qci
$sequence s149 a loop
