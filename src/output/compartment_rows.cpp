/*
 * Builds one fixed-column compartment-table row from the profile state's arrays at index i, using
 * the layout's widths and label.
 */
#include "output/compartment_rows.hpp"

#include "base/fixed_format.hpp"

namespace kelp {

std::string compartment_row(const ProfileState& st, int i, const RowLayout& l) {
  // i counts from 0, so the printed compartment number is i + 1.
  return " Nr.: " + I(i + 1, 2) + F(st.PN2[i], l.tension_w, l.tension_d) + " P N2" +
         F(st.PHE[i], l.tension_w, l.tension_d) + " P HE" + " Sum.= " + F(st.PSUM[i], l.tension_w, l.tension_d) +
         " Ceil. m= " + F(st.CEIL[i], l.ceil_w, l.ceil_d) + l.ptol_label + F(st.PTOL[i], l.ptol_w, l.ptol_d);
}

}  // namespace kelp
