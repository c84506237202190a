# Install rules beyond the programs' own, and the Debian package.
